// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "tests/support/cli_run.h"
#include "tests/support/qt_printers.h"
#include "tests/support/workbook_builder.h"

namespace velista {
namespace {

using test::CliRun;
using test::WorkbookBuilder;

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Regions Москва, Тула, Орёл, Тверь, тверь; banks Альфа (18–65, 1 and 2), Бета (21–100, 3,
// needs 2-NDFL), Гамма (18–30, 2); `regionIds` replaces Гамма's list.
QString saveBook(const QTemporaryDir& dir, const char* gammaRegions = "2") {
    WorkbookBuilder builder;
    auto& regions = builder.sheet(QStringLiteral("regions"));
    const char* names[] = {"Москва", "Тула", "Орёл", "Тверь", "тверь"};
    for (int r = 0; r < 5; ++r) regions.set(r + 1, 2, utf8(names[r]));
    auto& banks = builder.sheet(QStringLiteral("banks"));
    const char* rows[][5] = {{"Альфа", "18", "65", "1,2", ""},
                             {"Бета", "21", "100", "3", "+"},
                             {"Гамма, \"лучший\"", "18", "30", gammaRegions, ""}};
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 5; ++c) banks.set(i + 2, c + 2, utf8(rows[i][c]));
    }
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    EXPECT_TRUE(builder.save(path));
    return path;
}

CliRun batch(const QString& input, const QString& book, const QStringList& extra = {},
             const QByteArray& stdinBytes = {}) {
    test::CliOptions options;
    options.input = stdinBytes;
    return test::RunCli(QStringList{"check", "--batch", input, "--workbook", book} + extra,
                        options);
}

// Every kind of row: a header, a quoted name, each refusal, blank lines.
const char kClients[] =
    "Возраст;Регион;2НДФЛ\n"
    "30;москва;да\n"
    "25;\"Тула\";\n"
    "40;3;+\n"
    "40;3;-\n"
    "\n"
    "abc;1;\n"
    "30;;\n"
    "30;9;\n"
    "30;Тверь;\n"
    "30;\"Казань, центр\";\n"
    "30;\"Тула;\n"
    "30;1;может\n"
    "151;1;\n";

const char kCsv[] =
    "row,banks,names,error,text\n"
    "2,1,\"Альфа\",,\n"
    "3,1 3,\"Альфа\nГамма, \"\"лучший\"\"\",,\n"
    "4,2,\"Бета\",,\n"
    "5,,,,\n"
    "7,,,badAge,the age is not a whole number from 1 to 150: «abc»\n"
    "8,,,badRegion,no region given\n"
    "9,,,badRegion,region 9 is no row of the regions sheet (1 to 5)\n"
    "10,,,ambiguousRegion,\"2 regions are called «Тверь», give the number of one: 4 «Тверь», 5 "
    "«тверь»\"\n"
    "11,,,unknownRegion,\"no region is called «Казань, центр»\"\n"
    "12,,,badQuoting,line 12: a quote opened on it does not close on it; a field of a client "
    "holds no line break\n"
    "13,,,badNdfl,\"the 2-NDFL flag is neither yes (+, 1, да, yes, true) nor no (empty, -, 0, "
    "нет, no, false): «может»\"\n"
    "14,,,badAge,the age is not a whole number from 1 to 150: «151»\n";

TEST(Batch, EveryRowAnsweredInCsv) {
    QTemporaryDir dir;
    const QString book = saveBook(dir);
    const QString input = test::SaveFile(dir.path(), "clients.csv", QByteArray(kClients));
    const CliRun run = batch(input, book);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.text(), utf8(kCsv));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

// The same clients as TSV in Windows-1251 on standard input, without a header, as JSON lines.
TEST(Batch, Windows1251TsvFromStandardInputAsJsonLines) {
    QTemporaryDir dir;
    const QString book = saveBook(dir);
    QString text = utf8("30\tмосква\tда\r\n25\tТула\t\r\nabc\t1\r\n30\tТверь\r\n");
    QStringEncoder cp1251("windows-1251");
    const CliRun run = batch("-", book, {"--json"}, cp1251.encode(text));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.text(),
              utf8("{\"row\":1,\"banks\":[1],\"names\":[\"Альфа\"]}\n"
                   "{\"row\":2,\"banks\":[1,3],\"names\":[\"Альфа\",\"Гамма, \\\"лучший\\\"\"]}\n"
                   "{\"row\":3,\"error\":\"badAge\",\"text\":\"the age is not a whole number "
                   "from 1 to 150: «abc»\"}\n"
                   "{\"row\":4,\"error\":\"ambiguousRegion\",\"text\":\"2 regions are called "
                   "«Тверь», give the number of one: 4 «Тверь», 5 «тверь»\"}\n"));
}

// A quote left open refuses its line alone; every other client still gets its line.
TEST(Batch, QuoteLeftOpenLosesNoClient) {
    QTemporaryDir dir;
    const QString book = saveBook(dir);
    const CliRun run =
        batch("-", book, {}, utf8("35;\"Москва;да\n25;3;+\n30;1;\n30;\"Тула\";\n").toUtf8());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.text(),
              utf8("row,banks,names,error,text\n"
                   "1,,,badQuoting,line 1: a quote opened on it does not close on it; a field of "
                   "a client holds no line break\n"
                   "2,2,\"Бета\",,\n"
                   "3,1,\"Альфа\",,\n"
                   "4,1 3,\"Альфа\nГамма, \"\"лучший\"\"\",,\n"));
}

// The encoding is the whole input's: a UTF-8 file cut mid-letter, or with one stray byte, keeps
// its other rows; UTF-16 with its mark is read; a binary input is refused before it is read.
TEST(Batch, EncodingOfTheWholeInput) {
    QTemporaryDir dir;
    const QString book = saveBook(dir);
    const QByteArray utf = utf8("30;Москва\n40;Орёл;+\n30;Тула").toUtf8();
    QStringEncoder le(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const struct {
        const char* name;
        QByteArray input;
        const char* out;
    } cases[] = {
        {"cut mid-letter", utf.first(utf.size() - 1),
         "1,1,\"Альфа\",,\n2,2,\"Бета\",,\n"
         "3,,,badRegion,the region holds bytes that are not text of the input's encoding: "
         "«Тул\xEF\xBF\xBD»\n"},
        {"a stray byte", utf8("30;Москва\n40;Орёл;+\n30;").toUtf8() + "\xFF" + "\n30;2\n",
         "1,1,\"Альфа\",,\n2,2,\"Бета\",,\n"
         "3,,,badRegion,the region holds bytes that are not text of the input's encoding: "
         "«\xEF\xBF\xBD»\n4,1 3,\"Альфа\nГамма, \"\"лучший\"\"\",,\n"},
        {"UTF-16LE", le.encode(utf8("30;Москва\r\n40;Орёл;+\r\n")),
         "1,1,\"Альфа\",,\n2,2,\"Бета\",,\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = batch("-", book, {}, c.input);
        EXPECT_EQ(run.text(), "row,banks,names,error,text\n" + utf8(c.out));
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }

    QByteArray zip("PK\x03\x04\x14\0\0\0", 8);
    const CliRun binary = batch("-", book, {}, zip + QByteArray(1 << 20, 'x'));
    EXPECT_EQ(binary.exitCode, 2);
    EXPECT_TRUE(binary.out.isEmpty());
    EXPECT_EQ(binary.text(), QString());
    EXPECT_EQ(QString::fromUtf8(binary.err),
              "velista-cli: - is not text: it holds NUL bytes (a workbook or another binary "
              "file?)\n");
}

TEST(Batch, NoRowRefusedExitsZero) {
    QTemporaryDir dir;
    const QString book = saveBook(dir);
    // A header whose age field is empty is a header too; the separator is ",".
    const CliRun run = batch("-", book, {}, QByteArray(",region\n30,1\n99,Орёл,yes\n"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.text(), utf8("row,banks,names,error,text\n2,1,\"Альфа\",,\n3,2,\"Бета\",,\n"));
}

// A check that fails as a whole refuses every row, bad ones included, and stops none.
TEST(Batch, CheckFailingAsAWholeRefusesEveryRow) {
    QTemporaryDir dir;
    const QString book = saveBook(dir, "2,");
    const CliRun run = batch("-", book, {"--json"}, QByteArray("30;1\nabc;1\n"));
    EXPECT_EQ(run.exitCode, 3);
    const QString failed = utf8(
        "\"error\":\"checkFailed\",\"text\":\"the check fails for every client: banks!E4 «»: "
        "Пустой номер региона (лишняя запятая): все проверки будут заканчиваться ошибкой.\"}\n");
    EXPECT_EQ(run.text(), "{\"row\":1," + failed + "{\"row\":2," + failed);
}

TEST(Batch, BadUsageAndFailedLoadExitTwo) {
    QTemporaryDir dir;
    const QString book = saveBook(dir);
    const QString clients = test::SaveFile(dir.path(), "clients.csv", "30;1\n");
    const struct {
        const char* name;
        QStringList args;
    } cases[] = {
        {"missing input", {"check", "--batch", dir.filePath("none.csv"), "--workbook", book}},
        {"folder as input", {"check", "--batch", dir.path(), "--workbook", book}},
        {"missing workbook",
         {"check", "--batch", clients, "--workbook", dir.filePath("none.xlsx")}},
        {"AGE besides", {"check", "30", "--batch", clients, "--workbook", book}},
        {"--ndfl besides", {"check", "--batch", clients, "--ndfl", "--workbook", book}},
        {"no FILE", {"check", "--batch"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = test::RunCli(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
}

// check, --explain and --batch read an age and a region one way: what one takes, all take.
TEST(Batch, AgesAndRegionsReadOneWay) {
    QTemporaryDir dir;
    const QString book = saveBook(dir);
    const struct {
        const char* age;
        const char* region;
        bool taken;
    } cases[] = {
        {"30", "1", true},
        {" 30", "1", true},
        {"30 ", " 1 ", true},
        {"+30", "1", true},
        {"30", "москва", true},
        {"30", " МОСКВА ", true},
        {"30", "Ту\xCC\x81ла", false},  // an accent: no such name
        {"40", "Оре\xCC\x88л", true},   // Орёл with ё decomposed
        {"30.0", "1", false},
        {"-30", "1", false},
        {"++30", "1", false},
        {"30", "+1", false},
        {"30", "0", false},
        {"30", "9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.age) + " / " + c.region);
        const QString age = utf8(c.age);
        const QString region = utf8(c.region);
        const CliRun single = test::RunCli({"check", age, region, "--ndfl", "--workbook", book});
        EXPECT_EQ(single.exitCode == 0, c.taken) << single.err.toStdString();
        const CliRun explain =
            test::RunCli({"check", age, region, "--ndfl", "--explain", "--workbook", book});
        EXPECT_EQ(explain.exitCode == 0, c.taken) << explain.err.toStdString();
        const CliRun many =
            batch("-", book, {"--json"}, (age + u'\t' + region + QStringLiteral("\t+\n")).toUtf8());
        EXPECT_EQ(QJsonDocument::fromJson(many.out).object().contains(u"banks"), c.taken)
            << many.out.toStdString();
    }
}

// Each client of the batch gets the banks the single check gives it.
TEST(Batch, AgreesWithTheSingleCheck) {
    QTemporaryDir dir;
    const QString book = saveBook(dir);
    QByteArray input;
    QStringList clients;
    for (const char* age : {"18", "21", "30", "31", "65", "100"}) {
        for (const char* region : {"1", "2", "3"}) {
            for (const char* ndfl : {"", "+"}) {
                input += QByteArray(age) + ';' + region + ';' + ndfl + '\n';
                clients << QStringLiteral("%1 %2 %3").arg(age, region, ndfl);
            }
        }
    }
    const CliRun run = batch("-", book, {"--json"}, input);
    const QList<QByteArray> lines = run.out.split('\n');
    ASSERT_EQ(lines.size(), clients.size() + 1);
    for (qsizetype k = 0; k < clients.size(); ++k) {
        SCOPED_TRACE(clients[k].toStdString());
        const QStringList client = clients[k].split(u' ');
        QStringList args{"check", client[0], client[1], "--workbook", book, "--json"};
        if (client[2] == u"+") args << "--ndfl";
        const CliRun single = test::RunCli(args);
        const QJsonObject singleObject = QJsonDocument::fromJson(single.out).object();
        const QJsonObject batchObject = QJsonDocument::fromJson(lines[k]).object();
        EXPECT_EQ(batchObject[u"row"].toInt(), k + 1);
        EXPECT_EQ(batchObject[u"banks"].toArray(), singleObject[u"banks"].toArray());
    }
}

}  // namespace
}  // namespace velista
