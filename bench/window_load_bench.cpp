// SPDX-License-Identifier: MIT
// The load as the window runs it: a shown window on the offscreen platform, the wait pointer
// set once, pending events processed after every stored row. Beside it, in the same process,
// the headless load and as many bare processEvents calls as the load makes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGuiApplication>
#include <QString>
#include <string>

#include "bench/bench_support.h"
#include "catalogue/catalogue.h"
#include "loader/load_workbook.h"
#include "startup/start_up.h"
#include "ui/main_window.h"

namespace velista::bench {
namespace {

// What the window gives the loader: one override cursor for the whole load, and the event
// loop run after every row with nothing else of ours done per row.
class WindowObserver : public LoadObserver {
public:
    void setWaitPointer(bool wait) override {
        if (wait && !m_waiting) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        if (!wait && m_waiting) QGuiApplication::restoreOverrideCursor();
        m_waiting = wait;
    }
    void processPendingEvents() override {
        ++calls;
        QCoreApplication::processEvents();
    }
    int calls = 0;

private:
    bool m_waiting = false;
};

void load(benchmark::State& state, QString path, bool withWindow) {
    Catalogue catalogue;
    WindowObserver observer;
    for (auto _ : state) {
        observer.calls = 0;
        const Status loaded = LoadWorkbook(catalogue, path, withWindow ? &observer : nullptr);
        if (!loaded) {
            const std::string message = QStringLiteral("error %1: %2")
                                            .arg(loaded.error().number)
                                            .arg(loaded.error().description())
                                            .toStdString();
            return state.SkipWithError(message.c_str());
        }
    }
    if (withWindow) state.counters["process_events_calls"] = observer.calls;
}

void bareProcessEvents(benchmark::State& state, int calls) {
    for (auto _ : state) {
        for (int i = 0; i < calls; ++i) QCoreApplication::processEvents();
    }
    state.counters["process_events_calls"] = calls;
}

// The window's load, the headless one and the bare event loops in turns.
void sideBySide(benchmark::State& state, QString path, int calls) {
    Catalogue catalogue;
    WindowObserver observer;
    auto window = [&] { return LoadWorkbook(catalogue, path, &observer).ok(); };
    auto headless = [&] { return LoadWorkbook(catalogue, path).ok(); };
    auto bare = [&] {
        for (int i = 0; i < calls; ++i) QCoreApplication::processEvents();
        return true;
    };
    RunSideBySide(state, {{"window", window}, {"headless", headless}, {"bare", bare}});
}

void registerAll() {
    for (const WorkbookSize& size : kSizes) {
        if (std::string(size.name) == "regions-max") continue;
        for (const char* format : {"xls", "xlsx", "ods"}) {
            const QString file = QString::fromLatin1(size.name) + u'.' + QLatin1String(format);
            const std::string name = file.toStdString();
            benchmark::RegisterBenchmark(("Window/LoadWorkbook/" + name).c_str(), load,
                                         BenchFile(file), true)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime();
            benchmark::RegisterBenchmark(("Window/Headless/" + name).c_str(), load, BenchFile(file),
                                         false)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime();
            if (std::string(size.name) == "max") {
                benchmark::RegisterBenchmark(("SideBySide/Window/" + name).c_str(), sideBySide,
                                             BenchFile(file), size.storedRows)
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(2.0);
            }
        }
        benchmark::RegisterBenchmark((std::string("Floor/BareProcessEvents/") + size.name).c_str(),
                                     bareProcessEvents, size.storedRows)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace
}  // namespace velista::bench

int main(int argc, char** argv) {
    // As the programs do.
    velista::TuneAllocatorForLoads();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    velista::Catalogue catalogue;
    velista::MainWindow window(catalogue);
    window.show();
    QCoreApplication::processEvents();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    velista::bench::registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
