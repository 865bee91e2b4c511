// SPDX-License-Identifier: MIT
// Hostile and damaged files through LoadWorkbook: each gives its numbered error, and nothing
// else changes (the tables keep what an earlier load left, the pointer ends restored).
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "base/limits.h"
#include "base/read_error.h"
#include "catalogue/catalogue.h"
#include "loader/load_workbook.h"
#include "tests/hostile/hostile_files.h"
#include "workbook/xml/xml_parser.h"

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
    *catalogue.Regions.writableElementAt(1) = QString::fromUtf8("Адыгея");
    *catalogue.Regions.writableElementAt(2) = QString::fromUtf8("Алтай");
    catalogue.Banks.resize(1);
    *catalogue.Banks.writableElementAt(1) =
        BankRecord{QString::fromUtf8("Банк"), QStringLiteral("18"), QStringLiteral("65"),
                   QStringLiteral("1,2"), true};
    return catalogue;
}

struct Outcome {
    bool loaded;
    qint32 number;
    QString text;
    ReadError error;
};

// Loads `path` into a catalogue holding an earlier load; expects the failure to have stored
// no row and to leave the pointer as it found it.
Outcome loadRefused(const QString& path) {
    Catalogue catalogue = earlierLoad();
    RecordingObserver observer;
    QString text = QStringLiteral("untouched");
    qint32 number = -1;
    ReadError error;
    const Status loaded = LoadWorkbook(catalogue, path, &observer);
    if (!loaded) {
        text = loaded.error().description();
        number = loaded.error().number;
        error = loaded.error();
    }
    const Catalogue earlier = earlierLoad();
    EXPECT_EQ(catalogue.Regions, earlier.Regions);
    EXPECT_EQ(catalogue.Banks, earlier.Banks);
    // Events may run while a file cut short is watched for a writer's next piece, never
    // after a stored row: the tables above are as they were.
    EXPECT_TRUE(observer.calls.isEmpty() || observer.calls.last() == "default")
        << observer.calls.join(' ').toStdString();
    return {loaded.ok(), number, text, error};
}

// Written an hour ago, as a file that lies on the disk: one cut short a moment after it was
// written is watched longer, as a save under way.
QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
    }
    timespec times[2] = {};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    return path;
}

TEST(HostileLoad, EachFileFailsWithItsNumber) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const test::HostileFile& hostile : test::HostileFiles()) {
        SCOPED_TRACE(hostile.name);
        const QString path = write(dir, QString::fromUtf8(hostile.name), hostile.bytes());
        const Outcome outcome = loadRefused(path);
        EXPECT_FALSE(outcome.loaded);
        EXPECT_EQ(outcome.number, int(hostile.expected)) << outcome.text.toStdString();
        EXPECT_TRUE(outcome.text.contains(path)) << outcome.text.toStdString();
        QFile::remove(path);
    }
}

// A token past the bound fails in the part that holds it, and the longest loadable text still
// loads.
TEST(HostileLoad, TokenBoundHoldsAndTheLongestTextsLoad) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const test::HostileFile& hostile : test::HostileFiles()) {
        if (hostile.expected != ReadErrorCode::XmlTokenTooLong) continue;
        SCOPED_TRACE(hostile.name);
        const QString path = write(dir, QString::fromUtf8(hostile.name), hostile.bytes());
        const Outcome outcome = loadRefused(path);
        EXPECT_EQ(outcome.number, int(ReadErrorCode::XmlTokenTooLong));
        const QString part = QString::fromUtf8(hostile.name).endsWith(u".ods")
                                 ? QStringLiteral("content.xml")
                                 : QStringLiteral("xl/worksheets/sheet1.xml");
        EXPECT_EQ(outcome.error.part, part) << outcome.text.toStdString();
        EXPECT_EQ(outcome.error.kind, ReadErrorCode::XmlTokenTooLong);
        QFile::remove(path);
    }
    for (const test::HostileFile& longest : test::LongestLoadableTexts()) {
        SCOPED_TRACE(longest.name);
        const QString path = write(dir, QString::fromUtf8(longest.name), longest.bytes());
        Catalogue catalogue;
        const Status loaded = LoadWorkbook(catalogue, path);
        ASSERT_TRUE(loaded) << loaded.error().description().toStdString();
        ASSERT_EQ(catalogue.Regions.upperBound(), 1);
        const QString& region = *catalogue.Regions.elementAt(1);
        if (QString::fromUtf8(longest.name).contains(u"attribute")) {
            EXPECT_EQ(region, QString(4, QChar(0xFFFD)));
        } else {
            EXPECT_EQ(region.size(), limits::kMaxStringChars);
            EXPECT_EQ(region.count(QChar(0xFFFD)), region.size());
        }
        QFile::remove(path);
    }
}

// How well a part compresses is no bound: 64 MiB of blanks after the cells, from a few hundred
// kilobytes, load; so does a shared-string table of some 10 MiB of notes the lists never use,
// of which only the strings the sheets name are kept.
TEST(HostileLoad, WellCompressedPartsLoad) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An empty element ends each megabyte of blanks, so that no text run is refused as long.
    const QByteArray blanks = QByteArray((1 << 20) - 4, ' ') + "<a/>";
    const QByteArray xlsxCells =
        "<row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>Москва</t></is></c></row>";
    const QByteArray xml = test::SheetXml("@");
    const qsizetype at = xml.indexOf('@');
    const QByteArray odsXml = test::OdsContentXml(
        "<table:table-row><table:table-cell/><table:table-cell office:value-type=\"string\">"
        "<text:p>Москва</text:p></table:table-cell></table:table-row>");
    const qsizetype odsAt = odsXml.indexOf("</table:table>");

    const QByteArray notes = "<si><t>примечание к заявке, которое списки не читают</t></si>";
    const std::uint64_t noteCount = (std::uint64_t(10) << 20) / std::uint64_t(notes.size());
    const QByteArray sst =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
        "main\"><si><t>Москва</t></si>";
    const auto sharedRef = [](int row, std::uint64_t index) {
        return "<row r=\"" + QByteArray::number(row) + "\"><c r=\"B" + QByteArray::number(row) +
               "\" t=\"s\"><v>" + QByteArray::number(qulonglong(index)) + "</v></c></row>";
    };
    const auto withStrings = [&](const QByteArray& cells) {
        return test::XlsxWithSheets(
            test::StoredRawEntry({}, test::SheetXml(cells)),
            test::StoredRawEntry({}, test::SheetXml({})),
            test::DeflatedRepeat({}, sst, notes, noteCount, "<si><t>Тверь</t></si></sst>"));
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<QString> regions;
    };
    const Case cases[] = {
        {"blanks.xlsx",
         test::XlsxWithSheets(
             test::DeflatedRepeat({}, xml.left(at) + xlsxCells, blanks, 64, xml.mid(at + 1)),
             test::StoredRawEntry({}, test::SheetXml({}))),
         {QString::fromUtf8("Москва")}},
        {"blanks.ods",
         test::OdsWithContent(
             test::DeflatedRepeat({}, odsXml.left(odsAt), blanks, 64, odsXml.mid(odsAt))),
         {QString::fromUtf8("Москва")}},
        {"unused-strings.xlsx",
         withStrings(sharedRef(1, 0) + sharedRef(2, noteCount + 1)),
         {QString::fromUtf8("Москва"), QString::fromUtf8("Тверь")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(dir, QString::fromUtf8(c.name), c.bytes);
        EXPECT_LT(c.bytes.size(), 1 << 20);
        Catalogue catalogue;
        const Status loaded = LoadWorkbook(catalogue, path);
        ASSERT_TRUE(loaded) << loaded.error().description().toStdString();
        std::vector<QString> regions;
        for (int i = 1; i <= catalogue.Regions.upperBound(); ++i)
            regions.push_back(*catalogue.Regions.elementAt(i));
        EXPECT_EQ(regions, c.regions);
        QFile::remove(path);
    }

    // A string the table does not hold is the damage it was when the table was kept whole.
    const QString path =
        write(dir, QStringLiteral("missing-string.xlsx"), withStrings(sharedRef(1, noteCount + 2)));
    const Outcome outcome = loadRefused(path);
    EXPECT_EQ(outcome.number, int(ReadErrorCode::DamagedXml));
    EXPECT_EQ(ReadFacts(outcome.error), (ReadFacts{.fault = ReadFault::SharedStringMissing,
                                                   .sheet = "regions",
                                                   .part = "xl/worksheets/sheet1.xml",
                                                   .found = qint64(noteCount) + 2}))
        << outcome.text.toStdString();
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
