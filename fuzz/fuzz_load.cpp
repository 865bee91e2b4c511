// Any file through the loader: LoadWorkbook reads the sheets "regions" and "banks" from it as
// the load command does; then the same bytes are opened again, every sheet read whole and
// compared with what the loader's window keeps.
#include <cstddef>
#include <cstdint>

#include "catalogue/catalogue.h"
#include "fuzz/fuzz_support.h"
#include "sources/load_workbook.h"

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
    {
        const fuzz::MemoryFile file(data, size);
        Catalogue catalogue;
        Observer observer;
        QString errorText = QStringLiteral("unchanged");
        qint32 errorNumber = -1;
        if (LoadWorkbook(catalogue, file.path(), errorText, errorNumber, &observer)) {
            fuzz::require(errorText == u"unchanged" && errorNumber == -1);
        } else {
            fuzz::checkError(ReadError{errorNumber, errorText});
        }
        fuzz::require(!observer.m_wait);
        fuzz::require(catalogue.Regions.upperBound() <= 32'767);
        fuzz::require(catalogue.Banks.upperBound() <= 32'766);
    }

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
    constexpr CellWindow kLoaderWindow{2, 6, 32'768};
    Result<std::unique_ptr<Workbook>> windowed =
        OpenWorkbookBytes(bytes, QStringLiteral("fuzz.xlsx"), kLoaderWindow);
    if (!windowed) return 0;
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
