// SPDX-License-Identifier: MIT
#pragma once

#include <benchmark/benchmark.h>

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/read_error.h"

// What every benchmark binary shares: where the workbooks lie and how peak memory is read.
namespace velista::bench {

// build/bench-data/NAME, written by bench/make_workbooks.
QString BenchFile(const QString& name);

// Why a benchmark's workbook did not load, for SkipWithError: "error N: sentence".
std::string LoadErrorText(const ReadError& error);

// The workbook sizes of bench/workbook_content.py and the rows a load of each stores
// (regions plus banks), which is also how many times the loader processes pending events.
struct WorkbookSize {
    const char* name;
    int storedRows;
};
inline constexpr WorkbookSize kSizes[] = {
    {"max", 85 + 32765}, {"regions-max", 32766 + 10}, {"typical", 85 + 300}};

// Peak resident set size (getrusage ru_maxrss) in bytes. ResetPeakMemory() lowers the peak to
// what is resident now, so the next reading is the peak of what ran in between.
std::int64_t PeakMemoryBytes();
std::int64_t ResidentBytes();
void ResetPeakMemory();
void ReleaseFreeHeap();

// Runs `once` a last time after the timed loop and reports, as counters, the process's peak
// (peak_MiB) and how far that run raised it above what was resident before (run_peak_MiB).
template <typename F>
void ReportPeakMemory(benchmark::State& state, F&& once) {
    // Freed heap handed back first, so the run has to fault in what it uses.
    ReleaseFreeHeap();
    ResetPeakMemory();
    const std::int64_t before = ResidentBytes();
    once();
    const std::int64_t peak = PeakMemoryBytes();
    state.counters["peak_MiB"] = double(peak) / (1 << 20);
    state.counters["run_peak_MiB"] = double(peak - before) / (1 << 20);
}

// Rows per second, and the file's size for the report.
void ReportRows(benchmark::State& state, int rows);

// Runs the named parts one after another in every iteration and reports each one's mean CPU
// time, every thread's, as a reader may inflate on a thread of its own (NAME_ms), and its wall
// time (NAME_wall_ms) as counters: a ratio of parts measured side by side holds while the
// machine's load drifts, as separate benchmarks run seconds apart do not. A part returns false to
// stop the benchmark with an error.
using TimedPart = std::pair<std::string, std::function<bool()>>;
void RunSideBySide(benchmark::State& state, const std::vector<TimedPart>& parts);

}  // namespace velista::bench
