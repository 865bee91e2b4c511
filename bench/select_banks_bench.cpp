// SelectBanks over the largest catalogue that loads, beside one pass that reads every
// character of every RegionIds.
#include <benchmark/benchmark.h>

#include <QString>
#include <string>

#include "bench/bench_support.h"
#include "catalogue/catalogue.h"
#include "catalogue/select_banks.h"
#include "sources/load_workbook.h"

namespace velista::bench {
namespace {

Catalogue gCatalogue;
std::string gLoadError;  // why the catalogue is not there, if it is not

void selectBanks(benchmark::State& state) {
    if (!gLoadError.empty()) return state.SkipWithError(gLoadError.c_str());
    std::size_t matched = 0;
    for (auto _ : state) {
        const BankSelection selection = SelectBanks(gCatalogue, 35, 42, false);
        if (!selection) return state.SkipWithError("the check failed");
        matched = selection->size();
        benchmark::DoNotOptimize(matched);
    }
    state.counters["banks"] = gCatalogue.Banks.upperBound();
    state.counters["matched"] = double(matched);
}

void readRegionIds(benchmark::State& state) {
    if (!gLoadError.empty()) return state.SkipWithError(gLoadError.c_str());
    for (auto _ : state) {
        unsigned sum = 0;
        for (const BankRecord& bank : gCatalogue.Banks.items()) {
            for (const QChar c : bank.RegionIds) sum += c.unicode();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["banks"] = gCatalogue.Banks.upperBound();
}

}  // namespace
}  // namespace velista::bench

int main(int argc, char** argv) {
    using namespace velista;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The same catalogue comes from each format; the first that loads will do.
    for (const char* file : {"max.xls", "max.xlsx", "max.ods"}) {
        QString errorText;
        qint32 errorNumber = 0;
        const QString path = bench::BenchFile(QString::fromLatin1(file));
        if (LoadWorkbook(bench::gCatalogue, path, errorText, errorNumber)) {
            bench::gLoadError.clear();
            break;
        }
        bench::gLoadError += QStringLiteral("cannot load %1: error %2: %3; ")
                                 .arg(path)
                                 .arg(errorNumber)
                                 .arg(errorText)
                                 .toStdString();
    }
    benchmark::RegisterBenchmark("SelectBanks/max", bench::selectBanks)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Floor/ReadRegionIds/max", bench::readRegionIds)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
