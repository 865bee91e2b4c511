// SPDX-License-Identifier: MIT
#include "bench/bench_support.h"

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <QFile>
#include <fstream>

namespace velista::bench {

QString BenchFile(const QString& name) {
    return QStringLiteral(VELISTA_BENCH_DATA "/") + name;
}

std::string LoadErrorText(const ReadError& error) {
    return QStringLiteral("error %1: %2").arg(error.number).arg(error.description()).toStdString();
}

std::int64_t PeakMemoryBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::int64_t(usage.ru_maxrss) * 1024;
}

std::int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

void ResetPeakMemory() {
    // "5" resets the high-water mark that ru_maxrss reports to the current resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
}

void ReleaseFreeHeap() {
    malloc_trim(0);
}

void ReportRows(benchmark::State& state, int rows) {
    state.counters["rows_per_s"] =
        benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

namespace {
double secondsOf(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
}  // namespace

void RunSideBySide(benchmark::State& state, const std::vector<TimedPart>& parts) {
    std::vector<double> spent(parts.size(), 0.0);
    std::vector<double> waited(parts.size(), 0.0);
    for (auto _ : state) {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const double start = secondsOf(CLOCK_PROCESS_CPUTIME_ID);
            const double startWall = secondsOf(CLOCK_MONOTONIC);
            if (!parts[i].second()) {
                const std::string message = parts[i].first + " failed";
                return state.SkipWithError(message.c_str());
            }
            spent[i] += secondsOf(CLOCK_PROCESS_CPUTIME_ID) - start;
            waited[i] += secondsOf(CLOCK_MONOTONIC) - startWall;
        }
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        state.counters[parts[i].first + "_ms"] =
            benchmark::Counter(spent[i] * 1e3, benchmark::Counter::kAvgIterations);
        state.counters[parts[i].first + "_wall_ms"] =
            benchmark::Counter(waited[i] * 1e3, benchmark::Counter::kAvgIterations);
    }
}

}  // namespace velista::bench
