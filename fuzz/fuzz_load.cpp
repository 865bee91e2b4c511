// SPDX-License-Identifier: MIT
// Any file through the loader: LoadWorkbook reads the sheets "regions" and "banks" from it as
// the load command does; then the same bytes are opened again, every sheet read whole and
// compared with what the loader's window keeps.
#include <cstddef>
#include <cstdint>

#include "catalogue/catalogue.h"
#include "fuzz/fuzz_support.h"
#include "loader/load_workbook.h"
#include "opening/open_workbook.h"

using namespace velista;

namespace {

// Counts the loader's calls: the wait pointer must end restored on every path.
class Observer : public LoadObserver {
public:
    void setWaitPointer(bool wait) override { m_wait = wait; }
    void processPendingEvents() override { ++m_events; }
    bool m_wait = false;
    int m_events = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::MemoryFile file(data, size);
    Catalogue catalogue;
    Observer observer;
    const Status loaded = LoadWorkbook(catalogue, file.path(), &observer);
    if (!loaded) fuzz::checkError(loaded.error());
    fuzz::require(!observer.m_wait);
    fuzz::require(catalogue.Regions.upperBound() <= 32'767);
    fuzz::require(catalogue.Banks.upperBound() <= 32'766);

    // The same bytes opened whole and in the loader's window: every cell inside the window
    // reads the same both ways (where both sheets can be read at all: a limit may stop the
    // whole sheet on cells the window leaves out).
    const QByteArray bytes = fuzz::bytesOf(data, size);
    Result<std::unique_ptr<Workbook>> whole = OpenWorkbookBytes(bytes, QStringLiteral("fuzz.xlsx"));
    if (!whole) {
        fuzz::checkError(whole.error());
        return 0;
    }
    fuzz::readAllSheets(*whole.value());
    const CellWindow kLoaderWindow{2, 6, 32'768};
    Result<std::unique_ptr<Workbook>> windowed =
        OpenWorkbookBytes(bytes, QStringLiteral("fuzz.xlsx"), kLoaderWindow);
    if (!windowed) return 0;

    // A successful load holds each sheet's rows down to its stop row, texts as the cells show.
    Result<const SheetCells*> regions = windowed.value()->sheet(QStringLiteral("regions"));
    Result<const SheetCells*> banks = windowed.value()->sheet(QStringLiteral("banks"));
    if (loaded) {
        fuzz::require(regions.ok() && banks.ok());
        const SheetCells& r = *regions.value();
        const int regionCount = catalogue.Regions.upperBound();
        for (int k = 1; k <= regionCount; ++k)
            fuzz::require(*catalogue.Regions.elementAt(k) == r.text(k, 2));
        fuzz::require(r.text(regionCount + 1, 2).isEmpty());
        const SheetCells& b = *banks.value();
        const int bankCount = catalogue.Banks.upperBound();
        for (int n = 1; n <= bankCount; ++n) {
            const BankRecord& bank = *catalogue.Banks.elementAt(n);
            fuzz::require(bank.Name == b.text(n + 1, 2) && bank.MinAge == b.text(n + 1, 3) &&
                          bank.MaxAge == b.text(n + 1, 4) && bank.RegionIds == b.text(n + 1, 5) &&
                          bank.NeedsNdfl == (b.text(n + 1, 6) == u"+"));
        }
        fuzz::require(b.text(bankCount + 2, 2).isEmpty());
    }
    for (const QString& name : windowed.value()->sheetNames()) {
        Result<const SheetCells*> inWindow = windowed.value()->sheet(name);
        Result<const SheetCells*> all = whole.value()->sheet(name);
        if (!inWindow || !all) continue;
        const SheetCells& a = *inWindow.value();
        const SheetCells& b = *all.value();
        for (int row = 1; row <= a.lastRow(); ++row) {
            for (int column = kLoaderWindow.firstColumn; column <= kLoaderWindow.lastColumn;
                 ++column)
                fuzz::require(a.text(row, column) == b.text(row, column));
        }
    }
    return 0;
}
