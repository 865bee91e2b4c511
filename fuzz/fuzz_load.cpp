// Any file through the loader: LoadWorkbook reads the sheets "regions" and "banks" from it as
// the load command does; then the same bytes are opened again and every sheet read whole.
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

    Result<std::unique_ptr<Workbook>> whole =
        OpenWorkbookBytes(fuzz::bytesOf(data, size), QStringLiteral("fuzz.xlsx"));
    if (!whole) {
        fuzz::checkError(whole.error());
        return 0;
    }
    fuzz::readAllSheets(*whole.value());
    return 0;
}
