// SPDX-License-Identifier: MIT
// The check's result box for every bank of the largest catalogue, shown on the offscreen
// platform, beside a bare QPlainTextEdit showing the same text: what any box that shows the
// whole list in a text widget pays.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QString>
#include <QWindow>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "bench/show_and_paint.h"
#include "catalogue/catalogue.h"
#include "commands/commands.h"
#include "loader/load_workbook.h"
#include "startup/start_up.h"
#include "ui/list_message_box.h"

namespace velista::bench {
namespace {

ListMessage gMessage;
std::string gLoadError;

bool showBox() {
    ListMessageBox box(gMessage, nullptr);
    ShowAndPaint(box);
    return box.isVisible();
}

bool showBare() {
    QPlainTextEdit edit;
    edit.setPlainText(gMessage.text);
    ShowAndPaint(edit);
    return edit.isVisible();
}

void resultBox(benchmark::State& state) {
    if (!gLoadError.empty()) return state.SkipWithError(gLoadError.c_str());
    for (auto _ : state) {
        if (!showBox()) return state.SkipWithError("the box was not shown");
    }
    state.counters["banks"] = double(gMessage.lines.size());
}

void barePlainTextEdit(benchmark::State& state) {
    if (!gLoadError.empty()) return state.SkipWithError(gLoadError.c_str());
    for (auto _ : state) {
        if (!showBare()) return state.SkipWithError("the text edit was not shown");
    }
}

void sideBySide(benchmark::State& state) {
    if (!gLoadError.empty()) return state.SkipWithError(gLoadError.c_str());
    RunSideBySide(state, {{"box", showBox}, {"bare", showBare}});
}

}  // namespace
}  // namespace velista::bench

int main(int argc, char** argv) {
    // As the programs do.
    velista::TuneAllocatorForLoads();
    using namespace velista;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    Catalogue catalogue;
    const QString path = bench::BenchFile(QStringLiteral("max.xls"));
    if (const Status loaded = LoadWorkbook(catalogue, path); loaded) {
        // Every bank listed, as a check that every bank passes would list them.
        CheckOutcome outcome{MessageIcon::Information, QString(), {}, {}};
        outcome.text = QStringLiteral("Список банков удовлетворяющих условиям выборки:\r\n\r\n");
        for (int n = 1; n <= catalogue.Banks.upperBound(); ++n) {
            outcome.banks.push_back(n);
            outcome.names << catalogue.Banks.elementAt(n)->Name.toString();
            outcome.text += catalogue.Banks.elementAt(n)->Name;
            outcome.text += QStringLiteral("\r\n");
        }
        bench::gMessage = ResultMessage(outcome);
    } else {
        bench::gLoadError =
            "cannot load " + path.toStdString() + ": " + bench::LoadErrorText(loaded.error());
    }
    benchmark::RegisterBenchmark("ResultBox/max", bench::resultBox)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Floor/BarePlainTextEdit/max", bench::barePlainTextEdit)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SideBySide/ResultBox/max", bench::sideBySide)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
