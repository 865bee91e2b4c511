// SPDX-License-Identifier: MIT
// The readers of one format (VELISTA_BENCH_FORMAT: xls, xlsx or ods) on each benchmark
// workbook, beside the floors of the same file: its bytes, and for .xls the workbook stream
// with its records walked, for .xlsx and .ods the needed parts inflated (by libzip, zlib,
// ISA-L, libdeflate, and as the readers inflate them), and parsed with empty handlers by expat and
// by the readers' own tokenizer.
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/floors.h"
#include "catalogue/catalogue.h"
#include "loader/load_workbook.h"
#include "opening/open_workbook.h"
#include "startup/start_up.h"

namespace velista::bench {
namespace {

const QString kFormat = QStringLiteral(VELISTA_BENCH_FORMAT);
const bool kIsXls = kFormat == u"xls";

void fileBytes(benchmark::State& state, QString path, int) {
    for (auto _ : state) {
        QByteArray bytes = ReadFileBytes(path);
        if (bytes.isEmpty()) return state.SkipWithError("cannot read the file");
        benchmark::DoNotOptimize(bytes.data());
        state.SetBytesProcessed(state.bytes_processed() + bytes.size());
    }
}

void streamAndRecords(benchmark::State& state, QString path, int) {
    std::int64_t records = 0;
    for (auto _ : state) {
        const QByteArray bytes = ReadFileBytes(path);
        QByteArray stream;
        std::string error;
        if (!ExtractWorkbookStream(bytes, stream, error)) return state.SkipWithError(error.c_str());
        records = WalkBiffRecords(stream);
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = double(records);
}

// The stream and its records as above, and the shared strings decoded: the texts every reader
// has to make.
void streamRecordsAndStrings(benchmark::State& state, QString path, int) {
    std::int64_t strings = 0;
    std::u16string text;
    for (auto _ : state) {
        const QByteArray bytes = ReadFileBytes(path);
        QByteArray stream;
        std::string error;
        if (!ExtractWorkbookStream(bytes, stream, error)) return state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(WalkBiffRecords(stream));
        strings = DecodeSharedStrings(stream, text);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["strings"] = double(strings);
    state.counters["text_MiB"] = double(text.size() * 2) / (1 << 20);
}

struct InflateWay {
    XmlPass pass;
    Inflater inflater;
};

void inflate(benchmark::State& state, QString path, InflateWay way) {
    const XmlPass pass = way.pass;
    InflateBuffers buffers;
    ZipPassTotals totals;
    for (auto _ : state) {
        const QByteArray bytes = ReadFileBytes(path);
        std::vector<std::string> parts;
        std::string error;
        totals = {};
        if (!NeededZipParts(bytes, parts, error) ||
            !InflateParts(bytes, parts, pass, way.inflater, buffers, totals, error))
            return state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(totals);
    }
    state.counters["inflated_MiB"] = double(totals.inflatedBytes) / (1 << 20);
    if (pass != XmlPass::None) state.counters["elements"] = double(totals.elements);
}

enum class XmlScan { Memchr, Tokenizer, Pugixml };

// The worksheets of a .xlsx or the content of a .ods, inflated beforehand, read by one of the
// scans; bytes_per_second is the throughput the tokenizer's targets are set in.
void xmlScan(benchmark::State& state, QString path, XmlScan scan) {
    std::vector<std::string> parts;
    std::string error;
    if (!ScannedXmlParts(ReadFileBytes(path), parts, error))
        return state.SkipWithError(error.c_str());
    std::vector<std::string> copies = parts;
    std::int64_t bytes = 0, found = 0;
    for (auto _ : state) {
        if (scan == XmlScan::Pugixml) {
            state.PauseTiming();
            copies = parts;  // parsed in place
            state.ResumeTiming();
        }
        found = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            bytes += std::int64_t(parts[i].size());
            const bool ok = scan == XmlScan::Memchr      ? (found += CountMarkup(parts[i]), true)
                            : scan == XmlScan::Tokenizer ? TokenizeEmpty(parts[i], found)
                                                         : PugixmlMinimal(copies[i]);
            if (!ok) return state.SkipWithError("a part does not parse");
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(bytes);
    state.counters["part_MiB"] = double(bytes) / double(state.iterations()) / (1 << 20);
    if (scan != XmlScan::Pugixml)
        state.counters[scan == XmlScan::Memchr ? "markup" : "elements"] = double(found);
}

// Opens the file and parses both sheets inside the loader's columns; `sheets` as the window
// names them.
bool readBothSheets(const QString& path, const QStringList& sheets = {}) {
    auto workbook = OpenWorkbook(path, CellWindow{2, 6, 32767, sheets});
    if (!workbook) return false;
    for (const char* name : {"regions", "banks"}) {
        auto sheet = workbook.value()->sheet(QString::fromLatin1(name));
        if (!sheet) return false;
        benchmark::DoNotOptimize(sheet.value());
    }
    return true;
}

// The three scans over the same bytes in turns, for the tokenizer's throughput beside
// memchr's; pugixml parses copies made in a turn of their own (`copy`), not counted in its.
void xmlSideBySide(benchmark::State& state, QString path, int) {
    std::vector<std::string> parts;
    std::string error;
    if (!ScannedXmlParts(ReadFileBytes(path), parts, error))
        return state.SkipWithError(error.c_str());
    std::vector<std::string> copies = parts;
    std::int64_t bytes = 0;
    for (const std::string& part : parts) bytes += std::int64_t(part.size());
    auto each = [&](auto&& scan) {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (!scan(i)) return false;
        }
        return true;
    };
    std::int64_t found = 0;
    RunSideBySide(
        state,
        {{"memchr",
          [&] {
              return each([&](std::size_t i) { return (found += CountMarkup(parts[i]), true); });
          }},
         {"tokenizer",
          [&] { return each([&](std::size_t i) { return TokenizeEmpty(parts[i], found); }); }},
         {"copy", [&] { return (copies = parts, true); }},
         {"pugixml",
          [&] { return each([&](std::size_t i) { return PugixmlMinimal(copies[i]); }); }}});
    benchmark::DoNotOptimize(found);
    state.counters["part_bytes"] = double(bytes);
}

// The reading layer alone: open the file and parse both sheets inside the loader's columns.
void readSheets(benchmark::State& state, QString path, int rows) {
    auto once = [&] { return readBothSheets(path); };
    for (auto _ : state) {
        if (!once()) return state.SkipWithError("the workbook does not open");
    }
    ReportRows(state, rows);
    ReportPeakMemory(state, once);
}

void loadWorkbook(benchmark::State& state, QString path, int rows) {
    Catalogue catalogue;
    for (auto _ : state) {
        if (const Status loaded = LoadWorkbook(catalogue, path); !loaded) {
            return state.SkipWithError(LoadErrorText(loaded.error()).c_str());
        }
    }
    ReportRows(state, rows);
    // A load replaces the tables of the one before, so the peak is that of a repeated load.
    ReportPeakMemory(state, [&] { (void)LoadWorkbook(catalogue, path); });
    state.counters["file_MiB"] = double(ReadFileBytes(path).size()) / (1 << 20);
}

// The load and its floor in turns, for the ratio the targets are about.
void sideBySide(benchmark::State& state, QString path, int) {
    Catalogue catalogue;
    auto load = [&] { return LoadWorkbook(catalogue, path).ok(); };
    // The floor's buffers are kept from turn to turn: the least work of the floor does not
    // include faulting in fresh memory after the load has reshaped the heap.
    QByteArray bytes;
    QByteArray stream;
    std::u16string text;
    InflateBuffers buffers;
    auto floorOf = [&](XmlPass pass, Inflater inflater = Inflater::AsReaders) {
        std::string error;
        if (!ReadFileInto(path, bytes)) return false;
        if (kIsXls) {
            if (!ExtractWorkbookStream(bytes, stream, error)) return false;
            benchmark::DoNotOptimize(WalkBiffRecords(stream));
            return true;
        }
        std::vector<std::string> parts;
        ZipPassTotals totals;
        return NeededZipParts(bytes, parts, error) &&
               InflateParts(bytes, parts, pass, inflater, buffers, totals, error);
    };
    if (kIsXls) {
        // The floor of the target, and beside it the same with the shared strings decoded, and
        // the file read alone.
        RunSideBySide(state, {{"load", load},
                              {"floor", [&] { return floorOf(XmlPass::None); }},
                              {"strings_floor",
                               [&] {
                                   std::string error;
                                   if (!ReadFileInto(path, bytes) ||
                                       !ExtractWorkbookStream(bytes, stream, error))
                                       return false;
                                   benchmark::DoNotOptimize(WalkBiffRecords(stream));
                                   return DecodeSharedStrings(stream, text) > 0;
                               }},
                              {"file_floor", [&] { return ReadFileInto(path, bytes); }}});
        return;
    }
    // The floor is the readers' own tokenizer over the parts inflated as the readers inflate
    // them; expat's, and each way of inflating alone, stand beside it for comparison.
    RunSideBySide(
        state,
        {{"load", load},
         {"floor", [&] { return floorOf(XmlPass::Tokenizer); }},
         {"expat_floor", [&] { return floorOf(XmlPass::Expat); }},
         {"inflate_floor", [&] { return floorOf(XmlPass::None); }},
         {"libzip_floor", [&] { return floorOf(XmlPass::None, Inflater::Libzip); }},
         {"zlib_floor", [&] { return floorOf(XmlPass::None, Inflater::Zlib); }},
         {"isal_floor", [&] { return floorOf(XmlPass::None, Inflater::Isal); }},
         {"libdeflate_floor", [&] { return floorOf(XmlPass::None, Inflater::Libdeflate); }}});
}

// The reading layer two ways in turns: with the window naming both sheets, as the load's
// does, an .xlsx reads its large parts (shared strings, sheets) side by side; naming none, one
// after the other, as each sheet is asked for.
void partsSideBySide(benchmark::State& state, QString path, int) {
    const QStringList both{QStringLiteral("regions"), QStringLiteral("banks")};
    RunSideBySide(state, {{"aside", [&] { return readBothSheets(path, both); }},
                          {"in_order", [&] { return readBothSheets(path); }}});
}

// `max` as a spreadsheet program writes it, with a table of shared strings about as large as
// its banks sheet: .xlsx alone.
constexpr WorkbookSize kSharedStringSizes[] = {{"max-shared", 85 + 32765}};

void registerSharedStrings() {
    for (const WorkbookSize& size : kSharedStringSizes) {
        const std::string name = std::string(size.name) + ".xlsx";
        const QString path = BenchFile(QString::fromStdString(name));
        using Function = void (*)(benchmark::State&, QString, int);
        const std::pair<const char*, Function> benchmarks[] = {
            {"ReadSheets/", readSheets},
            {"LoadWorkbook/", loadWorkbook},
            {"SideBySide/Parts/", partsSideBySide}};
        for (const auto& [label, function] : benchmarks) {
            benchmark::RegisterBenchmark((label + name).c_str(), function, path, size.storedRows)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime();
        }
    }
}

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// `pages` pages never touched before, each written once.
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

// A process loads into memory it has never touched: every page the load keeps is faulted in,
// zeroed and charged to it, which a load repeated in one process, reusing the heap the one
// before freed, does not pay. In turns within every iteration: the free heap handed back to
// the system (`release`), a load into a new catalogue (`fresh_load`, with the pages it faulted
// in), the same load again into that catalogue (`warm_load`), and as many fresh pages as the
// fresh load faulted in, each touched once (`fresh_pages`): how much of the gap between the two
// loads bare page faults account for.
void freshLoad(benchmark::State& state, QString path, int) {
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
    if (kFormat == u"xlsx") registerSharedStrings();
    for (const WorkbookSize& size : kSizes) {
        const QString file = QString::fromLatin1(size.name) + u'.' + kFormat;
        const std::string name = file.toStdString();
        const QString path = BenchFile(file);
        const int rows = size.storedRows;
        auto add = [&](const std::string& label, auto function, auto arg) {
            // Every thread's CPU time: large parts inflate on a thread of their own.
            benchmark::RegisterBenchmark((label + "/" + name).c_str(), function, path, arg)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime();
        };
        add("Floor/FileBytes", fileBytes, rows);
        if (kIsXls) {
            add("Floor/StreamAndRecords", streamAndRecords, rows);
            add("Floor/StreamRecordsAndStrings", streamRecordsAndStrings, rows);
        } else {
            add("Floor/InflateLibzip", inflate, InflateWay{XmlPass::None, Inflater::Libzip});
            add("Floor/InflateZlib", inflate, InflateWay{XmlPass::None, Inflater::Zlib});
            add("Floor/InflateIsal", inflate, InflateWay{XmlPass::None, Inflater::Isal});
            add("Floor/InflateLibdeflate", inflate,
                InflateWay{XmlPass::None, Inflater::Libdeflate});
            add("Floor/Inflate", inflate, InflateWay{XmlPass::None, Inflater::AsReaders});
            add("Floor/InflateAndExpat", inflate, InflateWay{XmlPass::Expat, Inflater::AsReaders});
            add("Floor/InflateAndTokenizer", inflate,
                InflateWay{XmlPass::Tokenizer, Inflater::AsReaders});
        }
        add("ReadSheets", readSheets, rows);
        add("LoadWorkbook", loadWorkbook, rows);
        if (kFormat == u"xlsx") {
            benchmark::RegisterBenchmark(("SideBySide/Parts/" + name).c_str(), partsSideBySide,
                                         path, rows)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime();
        }
        if (std::string(size.name) == "max") {
            if (!kIsXls) {
                add("Floor/XmlMemchr", xmlScan, XmlScan::Memchr);
                add("XmlTokenizer", xmlScan, XmlScan::Tokenizer);
                add("Reference/XmlPugixmlMinimal", xmlScan, XmlScan::Pugixml);
                benchmark::RegisterBenchmark(("SideBySide/Xml/" + name).c_str(), xmlSideBySide,
                                             path, rows)
                    ->Unit(benchmark::kMillisecond)
                    ->MeasureProcessCPUTime()
                    ->MinTime(1.0);
            }
            benchmark::RegisterBenchmark(("SideBySide/FreshMemory/" + name).c_str(), freshLoad,
                                         path, rows)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->MinTime(2.0);
            benchmark::RegisterBenchmark(("SideBySide/" + name).c_str(), sideBySide, path, rows)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->MinTime(2.0);
        }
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
