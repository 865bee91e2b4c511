// SPDX-License-Identifier: MIT
// The window «Почему не другие?» for every bank of the largest catalogue, from the click on the
// button to the window painted on the offscreen platform (the explanation of the check, the
// model, the view); and the stat of the workbook that each check makes first, beside the check.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "bench/bench_support.h"
#include "bench/show_and_paint.h"
#include "catalogue/catalogue.h"
#include "commands/commands.h"
#include "loader/load_workbook.h"
#include "startup/start_up.h"
#include "ui/explanation_window.h"
#include "ui/workbook_watch.h"

namespace velista::bench {
namespace {

Catalogue gCatalogue;
QString gPath;
FileVersion gVersion;
std::string gLoadError;
// Age 30, the first region, no certificate: the sample's most common client.
const CheckClient kClient{30, 1, false};
const CheckInputs kInputs{29, QStringLiteral("30"), 0, false};

// Built, shown and painted once, as the button's handler opens it before its own event loop.
bool showWindow() {
    ExplanationWindow window(gCatalogue, kClient, nullptr);
    ShowAndPaint(window);
    return window.isVisible() && window.model()->rowCount() == gCatalogue.Banks.upperBound();
}

void whyNot(benchmark::State& state) {
    if (!gLoadError.empty()) return state.SkipWithError(gLoadError.c_str());
    for (auto _ : state) {
        if (!showWindow()) return state.SkipWithError("the window was not shown");
    }
    state.counters["banks"] = double(gCatalogue.Banks.upperBound());
}

void workbookStat(benchmark::State& state) {
    if (!gLoadError.empty()) return state.SkipWithError(gLoadError.c_str());
    for (auto _ : state) {
        const WorkbookSinceLoad since = CompareWithLoaded(gPath, gVersion);
        benchmark::DoNotOptimize(since);
        if (since != WorkbookSinceLoad::Unchanged) return state.SkipWithError("the file changed");
    }
}

void check(benchmark::State& state) {
    if (!gLoadError.empty()) return state.SkipWithError(gLoadError.c_str());
    for (auto _ : state) {
        const CheckOutcome outcome = RunCheckCommand(gCatalogue, kInputs);
        benchmark::DoNotOptimize(outcome.banks.data());
    }
}

// The check with its stat first, as the window makes it.
void statAndCheck(benchmark::State& state) {
    if (!gLoadError.empty()) return state.SkipWithError(gLoadError.c_str());
    for (auto _ : state) {
        if (CompareWithLoaded(gPath, gVersion) != WorkbookSinceLoad::Unchanged)
            return state.SkipWithError("the file changed");
        const CheckOutcome outcome = RunCheckCommand(gCatalogue, kInputs);
        benchmark::DoNotOptimize(outcome.banks.data());
    }
}

// Keeps the version the load read, as the window does.
class VersionKeeper : public LoadObserver {
public:
    void setWaitPointer(bool) override {}
    void processPendingEvents() override {}
    void workbookRead(const FileVersion& version) override { gVersion = version; }
};

}  // namespace
}  // namespace velista::bench

int main(int argc, char** argv) {
    velista::TuneAllocatorForLoads();
    using namespace velista;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    bench::gPath = bench::BenchFile(QStringLiteral("max.xls"));
    bench::VersionKeeper keeper;
    if (const Status loaded = LoadWorkbook(bench::gCatalogue, bench::gPath, &keeper); !loaded) {
        bench::gLoadError = "cannot load " + bench::gPath.toStdString() + ": " +
                            bench::LoadErrorText(loaded.error());
    }
    benchmark::RegisterBenchmark("WhyNot/max", bench::whyNot)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WorkbookStat/max", bench::workbookStat)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Check/max", bench::check)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("StatAndCheck/max", bench::statAndCheck)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
