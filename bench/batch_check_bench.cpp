// SPDX-License-Identifier: MIT
// `check --batch` over the largest catalogue that loads, beside its floor: SelectBanks once per
// client, with the rows read (decoded, split, numbers parsed) and written (row, bank numbers,
// names) as plainly as can be. Both write to /dev/null through one buffer.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "catalogue/catalogue.h"
#include "catalogue/select_banks.h"
#include "cli/batch_command.h"
#include "cli/batch_input.h"
#include "loader/load_workbook.h"
#include "startup/start_up.h"

namespace velista::bench {
namespace {

Catalogue gCatalogue;
std::string gLoadError;
std::FILE* gNull = nullptr;

// Clients as a back office exports them: a header, ages of grown-ups, a region by number
// or, one row in four, by name, and the flag as "+" or nothing. `byNumber` writes every
// region as its number, for the floor, which matches no names.
QByteArray clients(int count, bool byNumber) {
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> age(18, 80);
    std::uniform_int_distribution<int> region(1, gCatalogue.Regions.upperBound());
    std::uniform_int_distribution<int> quarter(0, 3);
    QByteArray text = "Возраст;Регион;2НДФЛ\n";
    for (int k = 0; k < count; ++k) {
        const int r = region(random);
        text += QByteArray::number(age(random)) + ';';
        text += !byNumber && quarter(random) == 0 ? gCatalogue.Regions.elementAt(r)->toUtf8()
                                                  : QByteArray::number(r);
        text += quarter(random) < 2 ? ";+\n" : ";\n";
    }
    return text;
}

int clientCount() {
    const char* count = std::getenv("VELISTA_BATCH_CLIENTS");
    return count ? std::atoi(count) : 100'000;
}

void batch(const QByteArray& input) {
    const cli::BatchSummary summary =
        cli::CheckBatch(gCatalogue, cli::DecodeBatchText(input), false, gNull);
    benchmark::DoNotOptimize(summary.rows);
}

// The floor: every line split at ";", its numbers read, SelectBanks, and the row written.
void floor(const QByteArray& input) {
    const QString text = QString::fromUtf8(input);
    // Each name made UTF-8 once, as any writer of many rows would.
    std::vector<QByteArray> names(std::size_t(gCatalogue.Banks.upperBound()) + 1);
    for (int n = 1; n <= gCatalogue.Banks.upperBound(); ++n)
        names[std::size_t(n)] = gCatalogue.Banks.elementAt(n)->Name.view().toUtf8();
    QByteArray out;
    int line = 1;
    for (QStringView row : QStringView(text).split(u'\n')) {
        ++line;
        if (line == 2 || row.isEmpty()) continue;  // the header, the end
        const qsizetype first = row.indexOf(u';');
        const qsizetype second = row.indexOf(u';', first + 1);
        const int age = row.left(first).toInt();
        const int region = row.sliced(first + 1, second - first - 1).toInt();
        const bool ndfl = row.sliced(second + 1) == u"+";
        const BankSelection banks = SelectBanks(gCatalogue, age, region, ndfl);
        char number[16];
        out.append(number, std::snprintf(number, sizeof number, "%d,", line - 1));
        for (const int bank : *banks)
            out.append(number, std::snprintf(number, sizeof number, "%d ", bank));
        out += ",\"";
        for (const int bank : *banks) {
            out += names[std::size_t(bank)];
            out += '\n';
        }
        out += "\",,\n";
        if (out.size() >= (1 << 20)) {
            std::fwrite(out.constData(), 1, std::size_t(out.size()), gNull);
            out.clear();
        }
    }
    std::fwrite(out.constData(), 1, std::size_t(out.size()), gNull);
}

void batchCheck(benchmark::State& state) {
    if (!gLoadError.empty()) return state.SkipWithError(gLoadError.c_str());
    const QByteArray input = clients(int(state.range(0)), false);
    for (auto _ : state) batch(input);
    state.counters["clients"] = double(state.range(0));
    state.counters["clients_per_s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

void floorCheck(benchmark::State& state) {
    if (!gLoadError.empty()) return state.SkipWithError(gLoadError.c_str());
    const QByteArray input = clients(int(state.range(0)), true);
    for (auto _ : state) floor(input);
    state.counters["clients"] = double(state.range(0));
}

// Both in turns over the same clients, so their ratio holds while the machine's load drifts.
void sideBySide(benchmark::State& state) {
    if (!gLoadError.empty()) return state.SkipWithError(gLoadError.c_str());
    const QByteArray named = clients(int(state.range(0)), false);
    const QByteArray numbered = clients(int(state.range(0)), true);
    RunSideBySide(state, {{"batch",
                           [&] {
                               batch(named);
                               return true;
                           }},
                          {"floor", [&] {
                               floor(numbered);
                               return true;
                           }}});
    state.counters["clients"] = double(state.range(0));
}

}  // namespace
}  // namespace velista::bench

int main(int argc, char** argv) {
    // As the programs do.
    velista::TuneAllocatorForLoads();
    using namespace velista;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::gNull = std::fopen("/dev/null", "wb");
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
    // One run of 100,000 clients takes minutes: once each, and the ratio from turns of 1,000.
    const int count = bench::clientCount();
    benchmark::RegisterBenchmark("Batch/max", bench::batchCheck)
        ->Arg(count)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("Floor/SelectBanksRows/max", bench::floorCheck)
        ->Arg(count)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("SideBySide/Batch/max", bench::sideBySide)
        ->Arg(1000)
        ->Iterations(5)
        ->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
