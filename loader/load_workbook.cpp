// SPDX-License-Identifier: MIT
#include "loader/load_workbook.h"

#include <algorithm>
#include <new>

#include "base/read_error.h"
#include "opening/open_workbook.h"

namespace velista {
namespace {

// The cells the loader reads: columns B to F, rows up to the first one past kMaxIndex16, where
// the row counter, a 16-bit integer like the tables' indexes, stops.
const QString kRegionsSheet = QStringLiteral("regions");
const QString kBanksSheet = QStringLiteral("banks");

const CellWindow kLoadWindow{2, 6, kMaxIndex16 + 1, {kRegionsSheet, kBanksSheet}};

class Loader {
public:
    Loader(Catalogue& catalogue, const QString& path, LoadObserver* observer)
        : m_catalogue(catalogue), m_path(path), m_observer(observer) {}

    Status run() {
        FileVersion version;
        OpenOptions options;
        options.window = kLoadWindow;
        options.version = &version;
        if (m_observer) options.wait = m_observer->saveWait();
        Result<std::unique_ptr<Workbook>> opened = OpenSettledWorkbook(m_path, options);
        if (!opened) return opened.error();
        if (m_observer) m_observer->workbookRead(version);
        Workbook& workbook = *opened.value();

        setWaitPointer(true);
        Result<int> regions = readRegions(workbook);
        if (!regions) return regions.error();
        setWaitPointer(true);
        Result<int> banks = readBanks(workbook);
        if (!banks) return banks.error();

        // A sheet that yields no row leaves its table as before any load, so emptied sheets
        // never leave the previous load's rows in use.
        if (regions.value() == 0) m_catalogue.Regions.clear();
        if (banks.value() == 0) m_catalogue.Banks.clear();
        return Ok();
    }

private:
    // Stores the rows of one sheet as the workbook hands them over, down to the stop row: the
    // first row from `firstRow` on whose column B is empty (a row not handed over holds
    // nothing). Rows stored until then are `stored`; an error the row limit raised, `limit`.
    class TableSink : public RowSink {
    public:
        TableSink(Loader& loader, int firstRow) : m_loader(loader), m_firstRow(firstRow) {}

        void restart() override {
            m_next = m_firstRow;
            m_done = false;
            limit = false;
        }
        bool takeRow(int row, QString* texts) override {
            if (m_done) return false;
            if (row < m_next) return true;  // before the first row read
            // The row expected holds nothing, or its name is empty: the stop row.
            if (row > m_next || texts[0].isEmpty()) return stop();
            store(row, texts);
            ++m_next;
            m_loader.processPendingEvents();
            // The row counter is a 16-bit integer: it cannot go on to the next row.
            if (row == kMaxIndex16) {
                limit = true;
                return stop();
            }
            return true;
        }
        // Rows stored, once the sheet has been handed over.
        int stored() const { return m_next - m_firstRow; }
        bool limit = false;

    protected:
        virtual void store(int row, QString* texts) = 0;
        Loader& m_loader;

    private:
        bool stop() {
            m_done = true;
            return false;
        }
        const int m_firstRow;
        int m_next = m_firstRow;
        bool m_done = false;
    };

    class RegionSink final : public TableSink {
    public:
        explicit RegionSink(Loader& loader) : TableSink(loader, 1) {}
        void expectRows(int lastRow) override {
            // The rows are stored one by one; room for them all spares moving the stored ones.
            m_loader.m_catalogue.Regions.reserve(std::min(lastRow, kMaxIndex16));
        }

    private:
        void store(int row, QString* texts) override {
            IndexTable<QString>& regions = m_loader.m_catalogue.Regions;
            regions.resize(row);
            *regions.writableElementAt(row) = std::move(texts[0]);
        }
    };

    // Bank n comes from row n + 1.
    class BankSink final : public TableSink {
    public:
        explicit BankSink(Loader& loader) : TableSink(loader, 2) {}
        void expectRows(int lastRow) override {
            m_loader.m_catalogue.Banks.reserve(std::min(lastRow, kMaxIndex16) - 1);
        }

    private:
        void store(int row, QString* texts) override {
            IndexTable<BankRecord>& banks = m_loader.m_catalogue.Banks;
            const int n = row - 1;
            banks.resize(n);
            *banks.writableElementAt(n) =
                BankRecord{m_texts.add(texts[0]), m_texts.add(texts[1]), m_texts.add(texts[2]),
                           m_texts.add(texts[3]), texts[4] == u"+"};
        }
        // The texts of this load, side by side; the reader's strings go as each row is stored.
        CatalogueTextWriter m_texts;
    };

    // Number of regions stored.
    Result<int> readRegions(Workbook& workbook) {
        RegionSink sink(*this);
        if (Status s = workbook.readRows(kRegionsSheet, sink); !s) return s.error();
        if (sink.limit) return rowLimit(kRegionsSheet);
        return sink.stored();
    }

    // Number of banks stored.
    Result<int> readBanks(Workbook& workbook) {
        BankSink sink(*this);
        if (Status s = workbook.readRows(kBanksSheet, sink); !s) return s.error();
        if (sink.limit) return rowLimit(kBanksSheet);
        return sink.stored();
    }

    ReadError rowLimit(const QString& sheetName) const {
        return MakeReadError(ReadErrorCode::RowLimit, m_path, {.sheet = sheetName});
    }

    void setWaitPointer(bool wait) {
        if (m_observer) m_observer->setWaitPointer(wait);
    }
    void processPendingEvents() {
        if (m_observer) m_observer->processPendingEvents();
    }

    Catalogue& m_catalogue;
    const QString& m_path;
    LoadObserver* m_observer;
};

}  // namespace

Status LoadWorkbook(Catalogue& catalogue, QString path, LoadObserver* observer) {
    Status status = Ok();
    try {
        status = Loader(catalogue, path, observer).run();
    } catch (const std::bad_alloc&) {
        status = MakeReadError(ReadErrorCode::OutOfMemory, path);  // shares the path: no allocation
    }
    if (observer) observer->setWaitPointer(false);
    return status;
}

}  // namespace velista
