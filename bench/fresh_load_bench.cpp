// SPDX-License-Identifier: MIT
// A process loads into memory it has never touched: every page the load keeps is faulted in,
// zeroed and charged to it, which a load repeated in one process, reusing the heap the one
// before freed, does not pay. Here, in turns within every iteration: the free heap handed back
// to the system (`release`), a load into a new catalogue (`fresh_load`, with the pages it
// faulted in), the same load again into that catalogue (`warm_load`), and as many fresh pages
// as the fresh load faulted in, each touched once (`fresh_pages`): what of the gap between the
// two loads bare page faults account for.
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <QString>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "catalogue/catalogue.h"
#include "loader/load_workbook.h"
#include "startup/start_up.h"

namespace velista::bench {
namespace {

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

bool touchFreshPages(long pages) {
    const std::size_t size = std::size_t(pages) * 4096;
    if (size == 0) return true;
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return false;
    auto* bytes = static_cast<volatile char*>(memory);
    for (std::size_t at = 0; at < size; at += 4096) bytes[at] = 1;
    munmap(memory, size);
    return true;
}

void freshLoad(benchmark::State& state, QString path) {
    auto catalogue = std::make_unique<Catalogue>();
    long faulted = 0;
    long faultedTotal = 0;
    std::int64_t loads = 0;
    RunSideBySide(state, {{"release",
                           [&] {
                               catalogue.reset();
                               ReleaseFreeHeap();
                               catalogue = std::make_unique<Catalogue>();
                               return true;
                           }},
                          {"fresh_load",
                           [&] {
                               const long before = minorFaults();
                               const bool loaded = LoadWorkbook(*catalogue, path).ok();
                               faulted = minorFaults() - before;
                               faultedTotal += faulted;
                               ++loads;
                               return loaded;
                           }},
                          {"warm_load", [&] { return LoadWorkbook(*catalogue, path).ok(); }},
                          {"fresh_pages", [&] { return touchFreshPages(faulted); }}});
    if (loads > 0) {
        state.counters["faults_per_load"] = double(faultedTotal) / double(loads);
        state.counters["fresh_MiB"] = double(faultedTotal) / double(loads) * 4096 / (1 << 20);
    }
}

void registerAll() {
    for (const char* format : {"xls", "xlsx", "ods"}) {
        const QString file = QStringLiteral("max.") + QLatin1String(format);
        benchmark::RegisterBenchmark(("SideBySide/FreshMemory/" + file.toStdString()).c_str(),
                                     freshLoad, BenchFile(file))
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->MinTime(2.0);
    }
}

}  // namespace
}  // namespace velista::bench

int main(int argc, char** argv) {
    // As the programs do.
    velista::TuneAllocatorForLoads();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    velista::bench::registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
