// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/support/cli_run.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "tests/support/qt_printers.h"
#include "tests/support/workbook_builder.h"

namespace velista {
namespace {

using test::WorkbookBuilder;

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

const QString kCli = QStringLiteral(VELISTA_BIN_DIR "/velista-cli");

using test::CliRun;

QJsonObject json(const CliRun& run) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    EXPECT_EQ(run.out.count('\n'), 1) << "one line";
    return document.object();
}

CliRun run(const QStringList& args, const QString& program = kCli, const QString& workDir = {},
           const QString& locale = {}) {
    test::CliOptions options;
    options.program = program;
    options.workDir = workDir;
    options.locale = locale;
    return test::RunCli(args, options);
}

QJsonObject bankJson(const char* name, const char* minAge, const char* maxAge,
                     const char* regionIds, bool needsNdfl) {
    return QJsonObject{{QStringLiteral("name"), utf8(name)},
                       {QStringLiteral("minAge"), utf8(minAge)},
                       {QStringLiteral("maxAge"), utf8(maxAge)},
                       {QStringLiteral("regionIds"), utf8(regionIds)},
                       {QStringLiteral("needsNdfl"), needsNdfl}};
}

// `code` only for a cell that makes every check fail.
QJsonObject problemJson(int row, const char* column, const char* text, const char* reason,
                        const char* code = nullptr) {
    QJsonObject problem{{QStringLiteral("sheet"), QStringLiteral("banks")},
                        {QStringLiteral("row"), row},
                        {QStringLiteral("column"), utf8(column)},
                        {QStringLiteral("text"), utf8(text)},
                        {QStringLiteral("reason"), utf8(reason)}};
    if (code) problem[QStringLiteral("code")] = QString::fromLatin1(code);
    return problem;
}

// Three regions; banks: two good ones, one with every kind of problem, one needing 2-NDFL.
WorkbookBuilder sampleBook() {
    WorkbookBuilder builder;
    builder.sheet(QStringLiteral("regions"))
        .set(1, 2, utf8("Москва"))
        .set(2, 2, utf8("Тула"))
        .set(3, 2, utf8("Орёл"));
    auto& banks = builder.sheet(QStringLiteral("banks"));
    banks.set(1, 2, utf8("Банк")).set(1, 3, utf8("от")).set(1, 4, utf8("до"));
    const char* rows[][5] = {
        {"Альфа", "18", "65", "1,2", ""},
        {"Бета", "", "много", "1, x,,4", ""},
        {"Гамма", "21", "70", " 2 ", "+"},
        {"Дельта", "18", "30", "1", ""},
    };
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 5; ++c) banks.set(i + 2, c + 2, utf8(rows[i][c]));
    }
    return builder;
}

class Cli : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString dir() const { return m_dir.path(); }
    QString save(const WorkbookBuilder& builder, const QString& name = QStringLiteral("book")) {
        const QString path = dir() + u'/' + name + QString::fromLatin1(GetParam());
        EXPECT_TRUE(builder.save(path));
        return path;
    }

private:
    QTemporaryDir m_dir;
};

const char* const kAgeReasonMin =
    "Нижняя граница возраста не число: банк не подойдёт ни одному клиенту.";
const char* const kAgeReasonMax =
    "Верхняя граница возраста не число: банк не подойдёт ни одному клиенту.";

TEST_P(Cli, LoadJsonListsTablesAndProblems) {
    const CliRun result =
        run({QStringLiteral("load"), save(sampleBook()), QStringLiteral("--json")});
    // Loaded, and every check fails: status 3, the problems listed.
    EXPECT_EQ(result.exitCode, 3) << result.err.toStdString();
    const QJsonObject object = json(result);
    EXPECT_EQ(object.size(), 4);
    EXPECT_EQ(object[u"ok"], true);
    EXPECT_EQ(object[u"regions"], QJsonArray({utf8("Москва"), utf8("Тула"), utf8("Орёл")}));
    EXPECT_EQ(object[u"banks"], QJsonArray({bankJson("Альфа", "18", "65", "1,2", false),
                                            bankJson("Бета", "", "много", "1, x,,4", false),
                                            bankJson("Гамма", "21", "70", " 2 ", true),
                                            bankJson("Дельта", "18", "30", "1", false)}));
    // A region list names its first element at fault, where the check stops.
    const QJsonArray expectedProblems = {
        problemJson(3, "C", "", kAgeReasonMin),
        problemJson(3, "D", "много", kAgeReasonMax),
        problemJson(3, "E", " x",
                    "Номер региона не число: все проверки будут заканчиваться ошибкой.",
                    "notANumber"),
    };
    EXPECT_EQ(object[u"problems"], expectedProblems);
}

TEST_P(Cli, LoadFailureJsonKeepsStoredRegionsAndFullMessage) {
    WorkbookBuilder noBanks;
    noBanks.sheet(QStringLiteral("regions")).set(1, 2, utf8("Москва"));
    const CliRun result = run({QStringLiteral("load"), QStringLiteral("--json"), save(noBanks)});
    EXPECT_EQ(result.exitCode, 1);
    const QJsonObject object = json(result);
    EXPECT_EQ(object.size(), 6);
    EXPECT_EQ(object[u"ok"], false);
    EXPECT_EQ(object[u"errorNumber"], 1024);
    const QString errorText = object[u"errorText"].toString();
    EXPECT_TRUE(errorText.contains(u"banks")) << errorText.toStdString();
    EXPECT_EQ(object[u"message"], utf8("Ошибка загрузки данных.\r\nдиагностика:") + errorText +
                                      utf8("\r\nкод ошибки:1024"));
    EXPECT_EQ(object[u"regions"], QJsonArray({utf8("Москва")}));
    EXPECT_EQ(object[u"banks"], QJsonArray());
}

TEST_P(Cli, ReadableOutputEscapesControlCharacters) {
    // XML of .ods cannot hold an escape character at all; .xlsx writes it as _x001B_.
    const bool isOds = QString::fromLatin1(GetParam()) == u".ods";
    WorkbookBuilder builder;
    builder.sheet(QStringLiteral("regions"))
        .set(1, 2, QStringLiteral("tab\there"))
        .set(2, 2, QStringLiteral("two\r\nlines"));
    builder.sheet(QStringLiteral("banks"))
        .set(2, 2, QStringLiteral("cr\rhere") + (isOds ? QString() : QStringLiteral("\x1b[31m")))
        .set(2, 3, QStringLiteral("1"))
        .set(2, 4, QStringLiteral("99"))
        .set(2, 5, QStringLiteral("1"));
    const CliRun result = run({QStringLiteral("load"), save(builder)});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    for (const char c : result.out) EXPECT_TRUE(c == '\n' || c == '\t' || uchar(c) >= 0x20);
    const QString text = result.text();
    EXPECT_TRUE(text.startsWith(utf8("Данные загружены. Можно приступать к работе\n")));
    EXPECT_TRUE(text.contains(u"tab\\x09here")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"cr\\x0Dhere")) << text.toStdString();
    // A workbook's CR is shown even before LF; only the message's own line breaks become LF.
    EXPECT_TRUE(text.contains(u"two\\x0D\nlines")) << text.toStdString();
    if (!isOds) {
        EXPECT_TRUE(text.contains(u"here\\x1B[31m")) << text.toStdString();
    }

    const CliRun check = run({QStringLiteral("check"), QStringLiteral("30"), QStringLiteral("1"),
                              QStringLiteral("--workbook"), save(builder, QStringLiteral("b2"))});
    EXPECT_EQ(check.exitCode, 0);
    for (const char c : check.out) EXPECT_TRUE(c == '\n' || uchar(c) >= 0x20);
    EXPECT_TRUE(check.text().startsWith(
        utf8("Список банков удовлетворяющих условиям выборки:\n\ncr\\x0Dhere")));
}

TEST_P(Cli, CheckAnswersAsTheWindowWould) {
    WorkbookBuilder good = sampleBook();
    good.sheet(QStringLiteral("banks")).set(3, 5, QStringLiteral("1"));  // mend Бета's list
    const QString path = save(good);
    const QString list = utf8("Список банков удовлетворяющих условиям выборки:");
    const QString choose = utf8("Выберите возраст и регион");
    const QString none = utf8("Нет банков удовлетворяющих условиям выборки");
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
        QString text;
        QJsonArray banks;
    };
    const Case cases[] = {
        {"two banks", {"25", "1"}, 0, list + utf8("\r\n\r\nАльфа\r\nДельта\r\n"), {1, 4}},
        {"certificate bank only with --ndfl",
         {"--ndfl", "40", "2"},
         0,
         list + utf8("\r\n\r\nАльфа\r\nГамма\r\n"),
         {1, 3}},
        {"certificate bank left out", {"40", "2"}, 0, list + utf8("\r\n\r\nАльфа\r\n"), {1}},
        {"nobody", {"99", "3"}, 1, none, {}},
        {"age 0", {"0", "1"}, 1, choose, {}},
        {"age 151", {"151", "1"}, 1, choose, {}},
        {"negative age", {"-5", "1"}, 1, choose, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun jsonRun =
            run(QStringList{"check"} + c.args + QStringList{"--workbook", path, "--json"});
        EXPECT_EQ(jsonRun.exitCode, c.exitCode) << jsonRun.err.toStdString();
        const QJsonObject object = json(jsonRun);
        EXPECT_EQ(object.size(), 3);
        EXPECT_EQ(object[u"icon"].toString(), c.exitCode == 0 ? u"information" : u"warning");
        EXPECT_EQ(object[u"text"], c.text);
        EXPECT_EQ(object[u"banks"], c.banks);

        const CliRun readable = run(QStringList{"check", "--workbook", path} + c.args);
        EXPECT_EQ(readable.exitCode, c.exitCode);
        QString expected = c.text;
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (!expected.endsWith(u'\n')) expected += u'\n';
        EXPECT_EQ(readable.text(), expected);
    }
}

// A region the workbook does not hold is named as such, as --explain and --batch name it.
TEST_P(Cli, CheckOfARegionTheWorkbookDoesNotHold) {
    const QString path = save(sampleBook());
    for (const char* region : {"4", "0", "99999999999999999999"}) {
        SCOPED_TRACE(region);
        const CliRun result = run({"check", "30", region, "--workbook", path});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(result.err.contains("is no row of the regions sheet (1 to 3)"))
            << result.err.toStdString();
    }
}

// The data are loaded: the check names the cell that stops it, as the window does, and exits
// with status 3.
TEST_P(Cli, CheckWithBadRegionListNamesTheCell) {
    const CliRun result = run({"check", "30", "1", "--workbook", save(sampleBook()), "--json"});
    EXPECT_EQ(result.exitCode, 3);
    const QString text = json(result)[u"text"].toString();
    EXPECT_TRUE(text.startsWith(utf8("Проверка не выполняется: в книге ошибка")))
        << text.toStdString();
    EXPECT_TRUE(
        text.contains(utf8("лист banks, строка 3, столбец E: « x» — номер региона не число")))
        << text.toStdString();
}

// The problems `load` lists and the answer of `check` come from one reading: a workbook has a
// problem with a code exactly when every check fails, and the first such problem is the one
// the check meets first; a problem without a code (an age limit) fails no check.
TEST_P(Cli, ProblemsAgreeWithTheCheck) {
    QString longList = QStringLiteral("1");
    for (int i = 1; i < 32767; ++i) longList += QStringLiteral(",1");
    struct Case {
        const char* name;
        QString regionIds;
        const char* firstCode;  // nullptr: checks run
        int problems;
        const char* maxAge = "65";
    };
    const Case cases[] = {
        {"sound", QStringLiteral("1,2"), nullptr, 0},
        {"32,767 elements", longList, nullptr, 0},
        {"32,768 elements", longList + QStringLiteral(",1"), "tooManyElements", 1},
        {"region 0 is held", QStringLiteral("0"), nullptr, 0},
        {"region past the sheet", QStringLiteral("1,4"), "noSuchRegion", 1},
        {"doubled comma", QStringLiteral("1,,2"), "emptyElement", 1},
        {"word", QStringLiteral("Тула"), "notANumber", 1},
        {"age limit that is no number", QStringLiteral("1"), nullptr, 1, "много"},
        {"age limit before the region list in its row", QStringLiteral("1,x"), "notANumber", 2,
         "много"},
    };
    const QString stopped = utf8("Проверка не выполняется: в книге ошибка");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkbookBuilder builder;
        builder.sheet(QStringLiteral("regions"))
            .set(1, 2, utf8("Москва"))
            .set(2, 2, utf8("Тула"))
            .set(3, 2, utf8("Орёл"));
        builder.sheet(QStringLiteral("banks"))
            .set(2, 2, utf8("Альфа"))
            .set(2, 3, QStringLiteral("18"))
            .set(2, 4, utf8(c.maxAge))
            .set(2, 5, c.regionIds)
            .set(3, 2, utf8("Бета"))
            .set(3, 3, QStringLiteral("18"))
            .set(3, 4, QStringLiteral("65"))
            .set(3, 5, QStringLiteral("1"));
        const QString path = save(builder);
        const QJsonArray problems = json(run({"load", "--json", path}))[u"problems"].toArray();
        EXPECT_EQ(problems.size(), c.problems);
        QJsonObject firstWithCode;
        for (const QJsonValue& problem : problems) {
            if (problem.toObject().contains(u"code")) {
                firstWithCode = problem.toObject();
                break;
            }
        }
        const CliRun check = run({"check", "30", "1", "--json", "--workbook", path});
        EXPECT_EQ(json(check)[u"text"].toString().startsWith(stopped), c.firstCode != nullptr);
        EXPECT_EQ(firstWithCode[u"code"].toString(),
                  c.firstCode ? QString::fromLatin1(c.firstCode) : QString());
        if (c.firstCode) {
            EXPECT_EQ(firstWithCode[u"row"].toInt(), 2);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, Cli, ::testing::Values(".xlsx", ".ods"),
                         [](const auto& info) { return std::string(info.param + 1); });

// Workbooks written by spreadsheet writers, one per format, all of the same content.
class CliOnFixture : public ::testing::TestWithParam<const char*> {
protected:
    static QString fixture() {
        return QStringLiteral(LOAD_CHECK_FIXTURES "/sample_banks") +
               QString::fromLatin1(GetParam());
    }
};

TEST_P(CliOnFixture, LoadShowsDisplayedTexts) {
    const CliRun result = run({"load", "--json", fixture()});
    EXPECT_EQ(result.exitCode, 0) << result.out.toStdString();
    const QJsonObject object = json(result);
    EXPECT_EQ(object[u"regions"], QJsonArray({utf8("Москва"), utf8("Тула"), utf8("Орёл")}));
    EXPECT_EQ(object[u"banks"], QJsonArray({bankJson("Альфа", "18", "65", "1,2", false),
                                            bankJson("Бета", "21.0", "70.0", "3", true),
                                            bankJson("Гамма", "18", "30", "1, 3", false)}));
    EXPECT_EQ(object[u"problems"], QJsonArray());
}

TEST_P(CliOnFixture, CheckListsBanksByNumber) {
    CliRun result = run({"check", "25", "3", "--ndfl", "--json", "--workbook", fixture()});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(json(result).value(u"banks"), QJsonArray({2, 3}));
    result = run({"check", "25", "3", "--workbook", fixture()});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.text(), utf8("Список банков удовлетворяющих условиям выборки:\n\nГамма\n"));
}

INSTANTIATE_TEST_SUITE_P(Formats, CliOnFixture, ::testing::Values(".xlsx", ".ods", ".xls"),
                         [](const auto& info) { return std::string(info.param + 1); });

TEST(CliUsage, BadUsageExitsWithTwo) {
    const QStringList cases[] = {
        {"load", "a.xls", "b.xls"},
        {"load", "--jsn"},
        {"check"},
        {"check", "30"},
        {"check", "x", "1"},
        {"check", "30", "1.5"},
        {"check", "30", ""},
        {"check", "30", "1", "2"},
        {"check", "30", "1", "--workbook"},
        {"check", "30", "1", "--verbose"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const CliRun result = run(args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(result.err.contains("usage:"));
    }
}

// One bank whose lowest age, 18,5, is a number in Russian and not in C.
QString SaveDecimalCommaBook(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    WorkbookBuilder builder;
    builder.sheet(QStringLiteral("regions")).set(1, 2, utf8("Москва"));
    builder.sheet(QStringLiteral("banks"))
        .set(2, 2, utf8("Альфа"))
        .set(2, 3, QStringLiteral("18,5"))
        .set(2, 4, QStringLiteral("65.5"))
        .set(2, 5, QStringLiteral("1"));
    return builder.save(path) ? path : QString();
}

TEST(CliLocale, ProblemsReadNumbersInTheUsersLocale) {
    QTemporaryDir dir;
    const QString path = SaveDecimalCommaBook(dir);
    ASSERT_FALSE(path.isEmpty());
    const CliRun russian = run({"load", "--json", path}, kCli, {}, QStringLiteral("ru_RU.UTF-8"));
    EXPECT_EQ(json(russian).value(u"problems"), QJsonArray());
    const CliRun c = run({"load", "--json", path}, kCli, {}, QStringLiteral("C.UTF-8"));
    EXPECT_EQ(json(c).value(u"problems"), QJsonArray({problemJson(2, "C", "18,5", kAgeReasonMin)}));
}

// A locale the system lacks, or one that is not UTF-8, draws no word from Qt on stderr; the
// Russian locale still reads the user's numbers, from Qt's own data, generated or not.
TEST(CliLocale, NoWordOfQtsOnTheEnvironmentsLocale) {
    QTemporaryDir dir;
    const QString path = SaveDecimalCommaBook(dir);
    ASSERT_FALSE(path.isEmpty());
    const struct {
        const char* name;
        QList<QPair<QString, QString>> environment;
        bool russian;
    } cases[] = {
        {"LANG Russian", {{"LC_ALL", ""}, {"LANG", "ru_RU.UTF-8"}}, true},
        {"LC_ALL of no such locale", {{"LC_ALL", "xx_XX.UTF-8"}}, false},
        {"LC_ALL=C", {{"LC_ALL", "C"}}, false},
        {"no locale at all", {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", ""}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::CliOptions options;
        options.environment = c.environment;
        const CliRun result = test::RunCli({"load", "--json", path}, options);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err.toStdString(), "");
        EXPECT_EQ(json(result).value(u"problems").toArray().isEmpty(), c.russian);
    }
}

TEST(CliFailure, CheckAfterFailedLoadReportsLoadOnStderr) {
    const CliRun result = run({"check", "30", "1", "--workbook", "/nonexistent/banks.xlsx"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.text(),
              utf8("Данные еще не были загружены, загрузите данные и повторите попытку, для "
                   "этого нажмите кнопку \"Загрузить данные\"\n"));
    const QString err = QString::fromUtf8(result.err);
    EXPECT_TRUE(err.startsWith(utf8("Ошибка загрузки данных.\nдиагностика:"))) << err.toStdString();
    EXPECT_TRUE(err.endsWith(utf8("\nкод ошибки:1001\n"))) << err.toStdString();
    EXPECT_FALSE(err.contains(u'\r'));
}

TEST(CliFailure, FailedLoadPrintsItsMessageOnStderrOnly) {
    const CliRun result = run({"load", "/nonexistent/banks.xlsx"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    const QString err = QString::fromUtf8(result.err);
    EXPECT_TRUE(err.startsWith(utf8("Ошибка загрузки данных.\nдиагностика:"))) << err.toStdString();
    EXPECT_TRUE(err.endsWith(utf8("\nкод ошибки:1001\n"))) << err.toStdString();
}

TEST(CliFailure, CheckJsonAfterFailedLoadCarriesTheLoadsError) {
    const CliRun result = run({"check", "30", "1", "--json", "--workbook=/nonexistent/banks.xlsx"});
    EXPECT_EQ(result.exitCode, 1);
    const QJsonObject object = json(result);
    EXPECT_EQ(object.size(), 5);
    EXPECT_EQ(object[u"icon"], QStringLiteral("warning"));
    EXPECT_EQ(object[u"banks"], QJsonArray());
    EXPECT_EQ(object[u"errorNumber"], 1001);
    EXPECT_TRUE(object[u"errorText"].toString().contains(u"/nonexistent/banks.xlsx"));
    EXPECT_TRUE(object[u"text"].toString().startsWith(utf8("Данные еще не были загружены")));
    // The load's message on stderr too; stdout holds the one object.
    EXPECT_TRUE(QString::fromUtf8(result.err).contains(utf8("код ошибки:1001")));
}

TEST(CliFailure, LoadOfMissingFileJson) {
    const CliRun result = run({"load", "--json", "/nonexistent/banks.xlsx"});
    EXPECT_EQ(result.exitCode, 1);
    const QJsonObject object = json(result);
    EXPECT_EQ(object[u"ok"], false);
    EXPECT_EQ(object[u"errorNumber"], 1001);
    EXPECT_EQ(object[u"regions"], QJsonArray());
    EXPECT_EQ(object[u"banks"], QJsonArray());
}

// The program copied alone into a folder finds its workbook there, also when started through
// a symbolic link from elsewhere.
class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_programDir.isValid() && m_otherDir.isValid());
        ASSERT_TRUE(QFile::copy(kCli, program()));
    }
    QString program() const { return m_programDir.filePath(QStringLiteral("velista-cli")); }
    QString programDir() const { return m_programDir.path(); }
    QString otherDir() const { return m_otherDir.path(); }

private:
    QTemporaryDir m_programDir;
    QTemporaryDir m_otherDir;
};

WorkbookBuilder bookWithRegion(const char* region) {
    WorkbookBuilder builder;
    builder.sheet(QStringLiteral("regions")).set(1, 2, utf8(region));
    builder.sheet(QStringLiteral("banks")).set(2, 2, utf8("Альфа"));
    return builder;
}

QJsonValue firstRegion(const CliRun& result) {
    return json(result)[u"regions"].toArray().first();
}

TEST_F(ProgramFolder, DefaultWorkbookBesideTheProgram) {
    // The content decides the format, so an .xlsx named datalists.xls is read.
    ASSERT_TRUE(bookWithRegion("рядом").save(programDir() + QStringLiteral("/datalists.xls"),
                                             WorkbookBuilder::Format::Xlsx));
    ASSERT_TRUE(bookWithRegion("не то").save(otherDir() + QStringLiteral("/datalists.xls"),
                                             WorkbookBuilder::Format::Xlsx));
    CliRun result = run({"load", "--json"}, program(), otherDir());
    EXPECT_EQ(result.exitCode, 0) << result.out.toStdString();
    EXPECT_EQ(firstRegion(result), utf8("рядом"));

    const QString link = otherDir() + QStringLiteral("/velista-link");
    ASSERT_TRUE(QFile::link(program(), link));
    result = run({"load", "--json"}, link, otherDir());
    EXPECT_EQ(result.exitCode, 0) << result.out.toStdString();
    EXPECT_EQ(firstRegion(result), utf8("рядом"));
}

TEST_F(ProgramFolder, SettingsValueStaysRelativeToTheWorkingFolder) {
    QFile settings(programDir() + QStringLiteral("/settings.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[main]\r\ndatabase=banks.xlsx\r\n");
    settings.close();
    ASSERT_TRUE(
        bookWithRegion("в папке программы").save(programDir() + QStringLiteral("/banks.xlsx")));
    ASSERT_TRUE(bookWithRegion("в рабочей папке").save(otherDir() + QStringLiteral("/banks.xlsx")));
    const CliRun result = run({"load", "--json"}, program(), otherDir());
    EXPECT_EQ(result.exitCode, 0) << result.out.toStdString();
    EXPECT_EQ(firstRegion(result), utf8("в рабочей папке"));
}

// A settings.ini saved as UTF-16 names its workbook; one that exists and cannot be read fails
// the load with error 1007, rather than load the default workbook beside it as if named.
TEST_F(ProgramFolder, SettingsInUtf16OrUnreadable) {
    ASSERT_TRUE(
        bookWithRegion("по умолчанию")
            .save(programDir() + QStringLiteral("/datalists.xls"), WorkbookBuilder::Format::Xlsx));
    ASSERT_TRUE(bookWithRegion("из настроек").save(otherDir() + QStringLiteral("/banks.xlsx")));
    const QString settings = programDir() + QStringLiteral("/settings.ini");
    QByteArray utf16("\xFF\xFE");
    for (const QChar c : QStringLiteral("[main]\r\ndatabase=banks.xlsx\r\n"))
        utf16 += char(c.unicode()) + QByteArray(1, '\0');
    ASSERT_FALSE(test::SaveFile(programDir(), "settings.ini", utf16).isEmpty());
    CliRun result = run({"load", "--json"}, program(), otherDir());
    EXPECT_EQ(result.exitCode, 0) << result.out.toStdString();
    EXPECT_EQ(firstRegion(result), utf8("из настроек"));

    ASSERT_TRUE(QFile::remove(settings));
    ASSERT_TRUE(QDir(programDir()).mkdir(QStringLiteral("settings.ini")));
    result = run({"load", "--json"}, program(), otherDir());
    EXPECT_EQ(result.exitCode, 1);
    const QJsonObject object = json(result);
    EXPECT_EQ(object[u"errorNumber"], 1007);
    EXPECT_TRUE(object[u"errorText"].toString().startsWith(
        utf8("файл настроек «") + settings + utf8("» есть, но прочитать его нельзя (")))
        << object[u"errorText"].toString().toStdString();
    EXPECT_EQ(object[u"regions"], QJsonArray());
    // A workbook named on the command line needs no settings.
    result =
        run({"load", "--json", otherDir() + QStringLiteral("/banks.xlsx")}, program(), otherDir());
    EXPECT_EQ(result.exitCode, 0) << result.out.toStdString();
}

}  // namespace
}  // namespace velista
