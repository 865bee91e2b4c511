// Hostile and damaged files through LoadWorkbook: each gives its numbered error, and nothing
// else changes (the tables keep what an earlier load left, the pointer ends restored).
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "catalogue/catalogue.h"
#include "sources/load_workbook.h"
#include "sources/workbook/read_error.h"
#include "tests/hostile/hostile_files.h"
#include "tests/support/biff_builder.h"
#include "tests/support/cfb_builder.h"
#include "tests/support/workbook_builder.h"

namespace velista {
namespace {

class RecordingObserver : public LoadObserver {
public:
    void setWaitPointer(bool wait) override { calls << (wait ? "wait" : "default"); }
    void processPendingEvents() override { calls << "events"; }
    QStringList calls;
};

// What an earlier load left in the catalogue.
Catalogue earlierLoad() {
    Catalogue catalogue;
    catalogue.Regions.resize(2);
    *catalogue.Regions.elementAt(1) = QString::fromUtf8("Адыгея");
    *catalogue.Regions.elementAt(2) = QString::fromUtf8("Алтай");
    catalogue.Banks.resize(1);
    *catalogue.Banks.elementAt(1) = BankRecord{QString::fromUtf8("Банк"), "18", "65", "1,2", true};
    return catalogue;
}

struct Outcome {
    bool loaded;
    qint32 number;
    QString text;
};

// Loads `path` into a catalogue holding an earlier load; expects the failure to have stored
// no row and to leave the pointer as it found it.
Outcome loadRefused(const QString& path) {
    Catalogue catalogue = earlierLoad();
    RecordingObserver observer;
    QString text = QStringLiteral("untouched");
    qint32 number = -1;
    const bool loaded = LoadWorkbook(catalogue, path, text, number, &observer);
    const Catalogue earlier = earlierLoad();
    EXPECT_EQ(catalogue.Regions, earlier.Regions);
    EXPECT_EQ(catalogue.Banks, earlier.Banks);
    EXPECT_FALSE(observer.calls.contains("events"));
    EXPECT_TRUE(observer.calls.isEmpty() || observer.calls.last() == "default")
        << observer.calls.join(' ').toStdString();
    return {loaded, number, text};
}

QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

// Billion laughs: ten levels of ten references each, 10^9 copies of "lol" if expanded.
QByteArray entityBombDoctype(const char* root) {
    QByteArray doctype = QByteArray("<!DOCTYPE ") + root + " [<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= 9; ++i) {
        doctype += "<!ENTITY l" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j) doctype += "&l" + QByteArray::number(i - 1) + ";";
        doctype += "\">";
    }
    return doctype + "]>";
}

QByteArray externalEntityDoctype(const char* root) {
    return QByteArray("<!DOCTYPE ") + root + " [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>";
}

QByteArray xlsxOfSheet(const QByteArray& cells, const QByteArray& prolog = {}) {
    return test::XlsxWithSheets(test::StoredRawEntry({}, test::SheetXml(cells, prolog)),
                                test::StoredRawEntry({}, test::SheetXml({})));
}

QByteArray odsOfRows(const QByteArray& rows, const QByteArray& prolog = {}) {
    return test::OdsWithContent(test::StoredRawEntry({}, test::OdsContentXml(rows, prolog)));
}

QByteArray odsRegionRow(const char* text) {
    return QByteArray(
               "<table:table-row><table:table-cell/><table:table-cell "
               "office:value-type=\"string\"><text:p>") +
           text + "</text:p></table:table-cell></table:table-row>";
}

// A BIFF8 workbook whose "regions" sheet holds B1, in a compound file.
QByteArray biffWorkbook() {
    const QByteArray sheet = test::BiffRecord(0x0203, test::Number(0, 1, 42));
    return test::BiffStream(8, {}, {{"regions", sheet}, {"banks", {}}});
}

QByteArray builtWorkbook(bool ods) {
    test::WorkbookBuilder builder;
    builder.sheet("regions").fillColumn(2, 1, 200, "Регион ");
    builder.sheet("banks").fillColumn(2, 2, 200, "Банк ");
    return ods ? builder.ods() : builder.xlsx();
}

struct Case {
    const char* name;
    std::function<QByteArray()> bytes;
    ReadErrorCode expected;
};

void expectRefused(const std::vector<Case>& cases) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = loadRefused(write(dir, QStringLiteral("book"), c.bytes()));
        EXPECT_FALSE(outcome.loaded);
        EXPECT_EQ(outcome.number, int(c.expected)) << outcome.text.toStdString();
        EXPECT_FALSE(outcome.text.isEmpty());
    }
}

// Half a gigabyte of blanks and more inside one part, a few hundred kilobytes deflated: the
// count of inflated bytes stops it, whatever the archive declares.
constexpr std::uint64_t kBombBlanks = (std::uint64_t(512) << 20) + 1;

TEST(HostileLoad, XlsxBombsEntitiesAndTruncation) {
    expectRefused({
        {"zip bomb in a sheet part",
         [] {
             return test::XlsxWithSheets(
                 test::DeflatedRepeat({},
                                      test::SheetXml({}).replace("</sheetData></worksheet>", ""),
                                      " ", kBombBlanks, "</sheetData></worksheet>"),
                 test::StoredRawEntry({}, test::SheetXml({})));
         },
         ReadErrorCode::PartTooLarge},
        {"entity bomb",
         [] {
             return xlsxOfSheet(
                 "<row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>&l9;</t></is></c></row>",
                 entityBombDoctype("worksheet"));
         },
         ReadErrorCode::UnsafeXml},
        {"external entity",
         [] {
             return xlsxOfSheet(
                 "<row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>&x;</t></is></c></row>",
                 externalEntityDoctype("worksheet"));
         },
         ReadErrorCode::UnsafeXml},
        {"truncated", [] { return builtWorkbook(false).chopped(200); },
         ReadErrorCode::DamagedContainer},
    });
}

TEST(HostileLoad, OdsBombsEntitiesAndTruncation) {
    expectRefused({
        {"zip bomb in content.xml",
         [] {
             const QByteArray content = test::OdsContentXml("<table:table-row/>");
             const qsizetype split = content.indexOf("<table:table-row/>");
             return test::OdsWithContent(test::DeflatedRepeat({}, content.left(split), " ",
                                                              kBombBlanks, content.mid(split)));
         },
         ReadErrorCode::PartTooLarge},
        {"entity bomb",
         [] {
             return odsOfRows(odsRegionRow("&l9;"), entityBombDoctype("office:document-content"));
         },
         ReadErrorCode::UnsafeXml},
        {"external entity",
         [] {
             return odsOfRows(odsRegionRow("&x;"),
                              externalEntityDoctype("office:document-content"));
         },
         ReadErrorCode::UnsafeXml},
        {"truncated", [] { return builtWorkbook(true).chopped(200); },
         ReadErrorCode::DamagedContainer},
    });
}

TEST(HostileLoad, XlsCycleAndTruncation) {
    expectRefused({
        {"FAT cycle in the Workbook stream",
         [] {
             test::CfbBuilder builder;
             const QString name = QStringLiteral("Workbook");
             builder.addStream(name, biffWorkbook() + QByteArray(5000, '\0'));
             QByteArray file = builder.build();
             // The stream's first sector names itself as the next.
             test::CfbBuilder::setU32(file, builder.fatEntryOffset(builder.streamStart(name)),
                                      builder.streamStart(name));
             return file;
         },
         ReadErrorCode::DamagedContainer},
        {"truncated compound file",
         [] { return test::XlsFile(biffWorkbook() + QByteArray(5000, '\0')).chopped(1000); },
         ReadErrorCode::DamagedContainer},
        {"workbook stream cut inside a record",
         [] {
             const QByteArray stream = biffWorkbook();
             return test::XlsFile(stream.left(stream.indexOf("regions") + 3));
         },
         ReadErrorCode::DamagedRecords},
    });
}

TEST(HostileLoad, FifoAndDirectoryAreRefusedAtOnce) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("datalists.xls"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString directory = dir.filePath(QStringLiteral("folder.xlsx"));
    ASSERT_TRUE(QDir().mkdir(directory));

    for (const QString& path : {fifo, directory}) {
        SCOPED_TRACE(path.toStdString());
        const Outcome outcome = loadRefused(path);
        EXPECT_FALSE(outcome.loaded);
        EXPECT_EQ(outcome.number, int(ReadErrorCode::NotRegularFile));
        EXPECT_TRUE(outcome.text.contains(path)) << outcome.text.toStdString();
    }
}

}  // namespace
}  // namespace velista
