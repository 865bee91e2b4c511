// SPDX-License-Identifier: MIT
// The load as the window runs it: a shown window on the offscreen platform, the wait pointer
// set once, pending events processed in rounds spaced by the window's EventPacer. Beside it,
// in the same process, the headless load, the load with a round after every stored row and as
// many bare processEvents calls as the load makes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGuiApplication>
#include <QString>
#include <string>

#include "bench/bench_support.h"
#include "catalogue/catalogue.h"
#include "loader/load_workbook.h"
#include "startup/start_up.h"
#include "ui/event_pacer.h"
#include "ui/main_window.h"

namespace velista::bench {
namespace {

// What the window gives the loader: one override cursor for the whole load, and the rounds of
// pending events as its pacer runs them, with nothing else of ours done per row. With
// `everyRow`, a round after every row instead.
class WindowObserver : public LoadObserver {
public:
    explicit WindowObserver(bool everyRow = false) : m_everyRow(everyRow) {}
    void setWaitPointer(bool wait) override {
        if (wait && !m_waiting) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        if (wait) m_pacer.start();
        if (!wait) m_pacer.finish();
        if (!wait && m_waiting) QGuiApplication::restoreOverrideCursor();
        m_waiting = wait;
    }
    void processPendingEvents() override {
        ++calls;
        if (m_everyRow) {
            round();
        } else {
            m_pacer.request();
        }
    }
    int calls = 0;
    int rounds = 0;

private:
    void round() {
        ++rounds;
        QCoreApplication::processEvents();
    }
    const bool m_everyRow;
    bool m_waiting = false;
    EventPacer m_pacer{[this] { round(); }};
};

void load(benchmark::State& state, QString path, bool withWindow) {
    Catalogue catalogue;
    WindowObserver observer;
    for (auto _ : state) {
        observer.calls = 0;
        observer.rounds = 0;
        const Status loaded = LoadWorkbook(catalogue, path, withWindow ? &observer : nullptr);
        if (!loaded) {
            return state.SkipWithError(LoadErrorText(loaded.error()).c_str());
        }
    }
    if (withWindow) {
        state.counters["process_events_calls"] = observer.calls;
        state.counters["rounds"] = observer.rounds;
    }
}

void bareProcessEvents(benchmark::State& state, int calls) {
    for (auto _ : state) {
        for (int i = 0; i < calls; ++i) QCoreApplication::processEvents();
    }
    state.counters["process_events_calls"] = calls;
}

// The window's load, the headless one, the load with a round after every row and the bare
// event loops in turns; window_per_headless is the window's target.
void sideBySide(benchmark::State& state, QString path, int calls) {
    Catalogue catalogue;
    WindowObserver observer;
    WindowObserver everyRowObserver(true);
    auto window = [&] { return LoadWorkbook(catalogue, path, &observer).ok(); };
    auto headless = [&] { return LoadWorkbook(catalogue, path).ok(); };
    auto everyRow = [&] { return LoadWorkbook(catalogue, path, &everyRowObserver).ok(); };
    auto bare = [&] {
        for (int i = 0; i < calls; ++i) QCoreApplication::processEvents();
        return true;
    };
    RunSideBySide(
        state,
        {{"window", window}, {"headless", headless}, {"every_row", everyRow}, {"bare", bare}});
    state.counters["window_rounds"] =
        benchmark::Counter(observer.rounds, benchmark::Counter::kAvgIterations);
    const double headlessMs = state.counters["headless_ms"];
    if (headlessMs > 0)
        state.counters["window_per_headless"] = state.counters["window_ms"] / headlessMs;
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
