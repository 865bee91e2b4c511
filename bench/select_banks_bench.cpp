// SPDX-License-Identifier: MIT
// SelectBanks over the largest catalogue that loads, beside one pass that reads every
// character of every RegionIds; and what making that catalogue costs at the least.
#include <benchmark/benchmark.h>

#include <QString>
#include <string>

#include "bench/bench_support.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_faults.h"
#include "catalogue/select_banks.h"
#include "loader/load_workbook.h"
#include "startup/start_up.h"

namespace velista::bench {
namespace {

Catalogue gCatalogue;
std::string gLoadError;  // why the catalogue is not there, if it is not

// Every character of every RegionIds read once.
unsigned readEveryRegionId() {
    unsigned sum = 0;
    for (const BankRecord& bank : gCatalogue.Banks.items()) {
        for (const QChar c : bank.RegionIds.view()) sum += c.unicode();
    }
    return sum;
}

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

// The first check after a load, which reads the texts it keeps for the checks after it.
void firstSelectBanks(benchmark::State& state) {
    if (!gLoadError.empty()) return state.SkipWithError(gLoadError.c_str());
    for (auto _ : state) {
        state.PauseTiming();
        gCatalogue.prepared = PreparedConditions();
        state.ResumeTiming();
        const BankSelection selection = SelectBanks(gCatalogue, 35, 42, false);
        if (!selection) return state.SkipWithError("the check failed");
        benchmark::DoNotOptimize(selection->data());
    }
}

// What the load command adds to every successful load: every cell that fails the checks,
// found through the reading the checks keep.
void findCatalogueFaults(benchmark::State& state) {
    if (!gLoadError.empty()) return state.SkipWithError(gLoadError.c_str());
    for (auto _ : state) {
        const CatalogueFaults faults = FindCatalogueFaults(gCatalogue);
        if (faults.checksFail()) return state.SkipWithError("the catalogue has faults");
        benchmark::DoNotOptimize(faults.ageLimits.data());
    }
}

void readRegionIds(benchmark::State& state) {
    if (!gLoadError.empty()) return state.SkipWithError(gLoadError.c_str());
    for (auto _ : state) {
        unsigned sum = readEveryRegionId();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["banks"] = gCatalogue.Banks.upperBound();
}

// What any load of this catalogue has to make: every text as a string of its own, in a table
// that replaces the previous one. No reader can go below it.
void buildCatalogue(benchmark::State& state) {
    if (!gLoadError.empty()) return state.SkipWithError(gLoadError.c_str());
    auto copy = [](const QString& text) { return QString(text.constData(), text.size()); };
    Catalogue built;
    for (auto _ : state) {
        built.Regions.resize(gCatalogue.Regions.upperBound());
        for (int r = 1; r <= gCatalogue.Regions.upperBound(); ++r)
            *built.Regions.writableElementAt(r) = copy(*gCatalogue.Regions.elementAt(r));
        built.Banks.resize(gCatalogue.Banks.upperBound());
        CatalogueTextWriter texts;
        for (int n = 1; n <= gCatalogue.Banks.upperBound(); ++n) {
            const BankRecord& bank = *gCatalogue.Banks.elementAt(n);
            *built.Banks.writableElementAt(n) =
                BankRecord{texts.add(bank.Name), texts.add(bank.MinAge), texts.add(bank.MaxAge),
                           texts.add(bank.RegionIds), bank.NeedsNdfl};
        }
        benchmark::DoNotOptimize(built.Banks.items().data());
    }
    state.counters["texts"] =
        double(gCatalogue.Regions.upperBound()) + 4.0 * double(gCatalogue.Banks.upperBound());
}

// The check and one read of every RegionIds in turns.
void sideBySide(benchmark::State& state) {
    if (!gLoadError.empty()) return state.SkipWithError(gLoadError.c_str());
    auto check = [] {
        const BankSelection selection = SelectBanks(gCatalogue, 35, 42, false);
        benchmark::DoNotOptimize(selection);
        return selection.has_value();
    };
    auto floor = [] {
        unsigned sum = readEveryRegionId();
        benchmark::DoNotOptimize(sum);
        return true;
    };
    RunSideBySide(state, {{"check", check}, {"floor", floor}});
}

}  // namespace
}  // namespace velista::bench

int main(int argc, char** argv) {
    // As the programs do.
    velista::TuneAllocatorForLoads();
    using namespace velista;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The same catalogue comes from each format; the first that loads will do.
    for (const char* file : {"max.xls", "max.xlsx", "max.ods"}) {
        const QString path = bench::BenchFile(QString::fromLatin1(file));
        const Status loaded = LoadWorkbook(bench::gCatalogue, path);
        if (loaded) {
            bench::gLoadError.clear();
            break;
        }
        bench::gLoadError += "cannot load " + path.toStdString() + ": " +
                             bench::LoadErrorText(loaded.error()) + "; ";
    }
    benchmark::RegisterBenchmark("SelectBanks/max", bench::selectBanks)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SelectBanks/FirstAfterLoad/max", bench::firstSelectBanks)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CatalogueFaults/max", bench::findCatalogueFaults)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Floor/ReadRegionIds/max", bench::readRegionIds)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SideBySide/SelectBanks/max", bench::sideBySide)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Floor/BuildCatalogue/max", bench::buildCatalogue)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
