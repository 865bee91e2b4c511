// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "opening/open_workbook.h"
#include "tests/support/read_error_printer.h"
#include "tests/workbook/test_parts.h"

namespace velista {
namespace {

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

int openNumber(const QString& path) {
    const auto opened = OpenWorkbook(path);
    return opened ? 0 : opened.error().number;
}

TEST(OpenWorkbook, RefusesWhatIsNotARegularFileAtOnce) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.xlsx"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A FIFO without a writer would block an ordinary open; this returns at once.
    const auto fromFifo = OpenWorkbook(fifo);
    ASSERT_FALSE(fromFifo);
    EXPECT_EQ(fromFifo.error().number, 1003);
    EXPECT_EQ(fromFifo.error(), MakeReadError(ReadErrorCode::NotRegularFile, fifo));
    EXPECT_EQ(openNumber(dir.path()), 1003);
    EXPECT_EQ(openNumber(QStringLiteral("/dev/null")), 1003);
}

TEST(OpenWorkbook, MissingFileIsNamedInTheDescription) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("нет такой.xlsx"));
    const auto opened = OpenWorkbook(path);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().number, 1001);
    EXPECT_EQ(opened.error(), MakeReadError(ReadErrorCode::FileNotFound, path));
    EXPECT_EQ(openNumber(QString()), 1001);
    EXPECT_EQ(openNumber(dir.filePath(QStringLiteral("not-a-dir/x.xls"))), 1001);
}

TEST(OpenWorkbook, FormatComesFromContentNotExtension) {
    QTemporaryDir dir;
    const QByteArray xlsx =
        test::MinimalXlsx(QByteArray("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\">"
                                     "<is><t>есть</t></is></c></row>"));
    const QString disguised = writeFile(dir, QStringLiteral("book.ods"), xlsx);
    auto opened = OpenWorkbook(disguised);
    ASSERT_TRUE(opened) << opened.error().description().toStdString();
    auto sheet = opened.value()->sheet(QStringLiteral("Лист1"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet.value()->text(1, 1), QStringLiteral("есть"));

    struct Case {
        const char* name;
        QByteArray bytes;
        int number;
    };
    const Case cases[] = {
        {"empty file", QByteArray(), 1011},
        {"binary noise", QByteArray("\x01\x02\x03\xff\xfe\x00garbage", 14), 1010},
        {"zip of something else", test::ZipArchive({{QStringLiteral("readme.txt"), "hello"}}),
         1010},
        {"opendocument text",
         test::ZipArchive(
             {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"}}),
         1013},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(dir, QString::fromLatin1(c.name), c.bytes);
        EXPECT_EQ(openNumber(path), c.number);
    }
    const auto unknown = OpenWorkbook(dir.filePath(QStringLiteral("binary noise")));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), MakeReadError(ReadErrorCode::UnknownFormat,
                                             dir.filePath(QStringLiteral("binary noise"))));
}

TEST(OpenWorkbook, FileAboveSizeLimitIsRefusedUnread) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.xlsx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize((256LL << 20) + 1));  // sparse: costs no disk
    file.close();
    EXPECT_EQ(openNumber(path), 1030);
    const auto opened = OpenWorkbook(path);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), MakeReadError(ReadErrorCode::FileTooLarge, path,
                                            {.fault = ReadFault::FileOverLimit,
                                             .found = (256LL << 20) + 1,
                                             .limit = 256LL << 20}));
}

// A workbook of one sheet whose cell B2 reads "x".
Result<std::unique_ptr<Workbook>> openOneCellSheet(const QString& sheetName) {
    test::XlsxParts parts;
    parts.sheetName = sheetName;
    parts.sheet = test::WorksheetXml(
        "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>x</t></is>"
        "</c></row>");
    return OpenWorkbookBytes(test::MinimalXlsx(parts), QStringLiteral("b.xlsx"));
}

TEST(Workbook, SheetByNameIgnoresCaseAndIsParsedOnce) {
    auto opened = openOneCellSheet(QStringLiteral("Банки"));
    ASSERT_TRUE(opened);
    Workbook& workbook = *opened.value();
    EXPECT_EQ(workbook.sheetNames(), QStringList{QStringLiteral("Банки")});
    auto first = workbook.sheet(QStringLiteral("банки"));
    auto second = workbook.sheet(QStringLiteral("БАНКИ"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first.value(), second.value());
    EXPECT_EQ(first.value()->text(2, 2), QStringLiteral("x"));

    auto missing = workbook.sheet(QStringLiteral("regions"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().number, 1024);
    EXPECT_EQ(missing.error(), MakeReadError(ReadErrorCode::MissingSheet, QStringLiteral("b.xlsx"),
                                             {.sheet = QStringLiteral("regions")}));
}

TEST(Workbook, TakenSheetIsHandedOverAndParsedAgainWhenAskedAgain) {
    auto opened = openOneCellSheet(QStringLiteral("Лист1"));
    ASSERT_TRUE(opened);
    Workbook& workbook = *opened.value();
    const QString name = workbook.sheetNames().value(0);
    ASSERT_TRUE(workbook.sheet(name));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);  // first the cached parse, then a fresh one
        Result<SheetCells> taken = workbook.takeSheet(name.toUpper());
        ASSERT_TRUE(taken);
        QString text;
        taken.value().takeRowTexts(2, 2, &text, 1);
        EXPECT_EQ(text, QStringLiteral("x"));
    }
    auto again = workbook.sheet(name);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.value()->text(2, 2), QStringLiteral("x"));

    Result<SheetCells> missing = workbook.takeSheet(QStringLiteral("regions"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().number, 1024);
}

// Keeps what a sheet hands over: each row's number and its texts joined by '|'.
class RecordingSink : public RowSink {
public:
    explicit RecordingSink(int columns, int stopAfter = -1)
        : m_columns(columns), m_stopAfter(stopAfter) {}
    void expectRows(int lastRow) override { expected = lastRow; }
    bool takeRow(int row, QString* texts) override {
        QStringList cells;
        for (int k = 0; k < m_columns; ++k) cells << std::exchange(texts[k], QString());
        rows << QStringLiteral("%1:%2").arg(row).arg(cells.join(u'|'));
        return m_stopAfter < 0 || int(rows.size()) < m_stopAfter;
    }
    void restart() override {
        rows.clear();
        ++restarts;
    }
    QStringList rows;
    int expected = -1;
    int restarts = 0;

private:
    int m_columns;
    int m_stopAfter;
};

TEST(Workbook, RowsHandedOverInOrderOncePerRowWithTextInTheWindow) {
    const QByteArray xlsx = test::MinimalXlsx(
        QByteArray("<row r=\"1\"><c r=\"C1\" t=\"inlineStr\"><is><t>c1</t></is></c>"
                   "<c r=\"A1\" t=\"inlineStr\"><is><t>outside</t></is></c></row>"
                   "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>outside only</t></is></c></row>"
                   "<row r=\"4\"><c r=\"B4\" t=\"inlineStr\"><is><t>b4</t></is></c>"
                   "<c r=\"D4\"><v>7</v></c></row>"
                   "<row r=\"5\"><c r=\"B5\" t=\"inlineStr\"><is><t>b5</t></is></c></row>"));
    for (const int stopAfter : {-1, 2}) {
        SCOPED_TRACE(stopAfter);
        auto opened = OpenWorkbookBytes(xlsx, QStringLiteral("r.xlsx"), CellWindow{2, 4, 100});
        ASSERT_TRUE(opened);
        Workbook& workbook = *opened.value();
        const QString name = workbook.sheetNames().value(0);
        RecordingSink sink(3, stopAfter);
        ASSERT_TRUE(workbook.readRows(name, sink));
        const QStringList all = {QStringLiteral("1:|c1|"), QStringLiteral("4:b4||7"),
                                 QStringLiteral("5:b5||")};
        EXPECT_EQ(sink.rows, stopAfter < 0 ? all : all.mid(0, stopAfter));
        EXPECT_EQ(sink.expected, 5);
        // The sheet is not kept: asked again, it is read again.
        RecordingSink again(3);
        ASSERT_TRUE(workbook.readRows(name.toUpper(), again));
        EXPECT_EQ(again.rows, all);
    }
    auto opened = OpenWorkbookBytes(xlsx, QStringLiteral("r.xlsx"));
    ASSERT_TRUE(opened);
    RecordingSink sink(1);
    const Status missing = opened.value()->readRows(QStringLiteral("banks"), sink);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().number, 1024);
    EXPECT_TRUE(sink.rows.isEmpty());
}

TEST(Workbook, SheetNamedExactlyWinsOverOneDifferingInCase) {
    auto opened = OpenWorkbook(
        QStringLiteral(VELISTA_FIXTURES "/differential/sheets_differing_in_case_openpyxl.xlsx"));
    ASSERT_TRUE(opened);
    Workbook& workbook = *opened.value();
    const struct {
        const char* name;
        const char* text;
    } cases[] = {{"Banks", "Banks с большой"},
                 {"banks", "banks с маленькой"},
                 {"BANKS", "Banks с большой"}};  // no exact match: the first in workbook order
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sheet = workbook.sheet(QString::fromUtf8(c.name));
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet.value()->text(1, 2), QString::fromUtf8(c.text));
    }
}

}  // namespace
}  // namespace velista
