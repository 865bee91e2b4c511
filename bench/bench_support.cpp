#include "bench/bench_support.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <fstream>

namespace velista::bench {

QString BenchFile(const QString& name) {
    return QStringLiteral(VELISTA_BENCH_DATA "/") + name;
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

}  // namespace velista::bench
