// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

struct BankRow {
    const char* name;
    const char* minAge;
    const char* maxAge;
    const char* regionIds;
    const char* ndfl;
};

// Five regions, two of them spelt alike; banks from row 2.
QString saveBook(const QTemporaryDir& dir, const char* file, const std::vector<BankRow>& banks) {
    WorkbookBuilder builder;
    auto& regions = builder.sheet(QStringLiteral("regions"));
    const char* names[] = {"Москва", "Тула", "Орёл", "Тверь", "тверь"};
    for (int r = 0; r < 5; ++r) regions.set(r + 1, 2, utf8(names[r]));
    auto& sheet = builder.sheet(QStringLiteral("banks"));
    sheet.set(1, 2, utf8("Банк"));
    for (std::size_t i = 0; i < banks.size(); ++i) {
        const BankRow& b = banks[i];
        const char* cells[] = {b.name, b.minAge, b.maxAge, b.regionIds, b.ndfl};
        for (int c = 0; c < 5; ++c) sheet.set(int(i) + 2, c + 2, utf8(cells[c]));
    }
    const QString path = dir.filePath(QString::fromLatin1(file));
    EXPECT_TRUE(builder.save(path));
    return path;
}

const std::vector<BankRow> kSound = {
    {"Альфа", "18", "65", "1,2", ""},
    {"Бета", "21", "100", "3", "+"},
    {"Гамма", "", "70", "1", ""},
    {"Дельта", "18", "30", " 2 ", ""},
};

CliRun check(const QStringList& args) {
    return test::RunCli(QStringList{QStringLiteral("check")} + args);
}

QJsonObject jsonOf(const CliRun& run) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    EXPECT_EQ(run.out.count('\n'), 1);
    return document.object();
}

class Explain : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        book = saveBook(dir, "book.xlsx", kSound);
    }
    QStringList withBook(QStringList args) const {
        return args << QStringLiteral("--workbook") << book;
    }
    QTemporaryDir dir;
    QString book;
};

TEST_F(Explain, TextNamesEveryFailedCondition) {
    const CliRun run = check(withBook({"40", "2", "--explain"}));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.text(), utf8("Bank 1 «Альфа»: accepted\n"
                               "Bank 2 «Бета»: not accepted: region 2 is not in its list «3»; "
                               "needs the 2-NDFL certificate\n"
                               "Bank 3 «Гамма»: not accepted: an age limit is not a number (from "
                               "«» to «70»); region 2 is not in its list «1»\n"
                               "Bank 4 «Дельта»: not accepted: age 40 is outside 18 to 30\n"));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

// The command line's own words in Russian under a Russian locale; the window's stay Russian.
TEST_F(Explain, RussianUnderARussianLocale) {
    test::CliOptions options;
    options.locale = QStringLiteral("ru_RU.UTF-8");
    const CliRun run =
        test::RunCli(QStringList{"check", "40", "2", "--explain"} + withBook({}), options);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.text(), utf8("Банк 1 «Альфа»: подходит\n"
                               "Банк 2 «Бета»: не подходит: региона 2 нет в его списке «3»; "
                               "нужна справка 2-НДФЛ\n"
                               "Банк 3 «Гамма»: не подходит: граница возраста не число (от «» "
                               "до «70»); региона 2 нет в его списке «1»\n"
                               "Банк 4 «Дельта»: не подходит: возраст 40 вне границ от 18 до "
                               "30\n"));
    const QString faulty = saveBook(dir, "faulty.xlsx", {{"Альфа", "18", "65", "1,", ""}});
    const CliRun failed =
        test::RunCli({"check", "30", "1", "--explain", "--workbook", faulty}, options);
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_TRUE(failed.text().startsWith(
        utf8("проверка не выполняется ни для одного клиента: banks!E2 «»: Пустой номер региона "
             "(лишняя запятая): все проверки будут заканчиваться ошибкой.\n")))
        << failed.out.toStdString();
}

// Each client's explanation against the check itself: the accepted banks are the banks the
// check lists, and the reasons are the conditions each bank fails.
TEST_F(Explain, JsonAgreesWithTheCheck) {
    const struct {
        QStringList client;
        std::vector<std::vector<const char*>> reasons;  // bank by bank
        int exitCode;
    } cases[] = {
        {{"30", "1"}, {{}, {"region", "ndfl"}, {"ageLimitNotNumber"}, {"region"}}, 0},
        {{"30", "3", "--ndfl"}, {{"region"}, {}, {"ageLimitNotNumber", "region"}, {"region"}}, 0},
        {{"17", "3"},
         {{"age", "region"}, {"age", "ndfl"}, {"ageLimitNotNumber", "region"}, {"age", "region"}},
         1},
        {{"150", "2", "--ndfl"},
         {{"age"}, {"age", "region"}, {"ageLimitNotNumber", "region"}, {"age"}},
         1},
        {{"25", "Тула"}, {{}, {"region", "ndfl"}, {"ageLimitNotNumber", "region"}, {}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.client.join(u' ').toStdString());
        const CliRun explained = check(withBook(c.client + QStringList{"--explain", "--json"}));
        const CliRun checked = check(withBook(c.client + QStringList{"--json"}));
        EXPECT_EQ(explained.exitCode, c.exitCode);
        EXPECT_EQ(checked.exitCode, c.exitCode);
        const QJsonObject object = jsonOf(explained);
        EXPECT_TRUE(object[u"failure"].isNull());
        const QJsonArray banks = object[u"banks"].toArray();
        ASSERT_EQ(banks.size(), qsizetype(c.reasons.size()));
        QJsonArray accepted;
        for (qsizetype i = 0; i < banks.size(); ++i) {
            const QJsonObject bank = banks[i].toObject();
            QJsonArray reasons;
            for (const char* code : c.reasons[std::size_t(i)]) reasons.append(utf8(code));
            EXPECT_EQ(bank[u"number"].toInt(), i + 1);
            EXPECT_EQ(bank[u"name"].toString(), utf8(kSound[std::size_t(i)].name));
            EXPECT_EQ(bank[u"minAge"].toString(), utf8(kSound[std::size_t(i)].minAge));
            EXPECT_EQ(bank[u"maxAge"].toString(), utf8(kSound[std::size_t(i)].maxAge));
            EXPECT_EQ(bank[u"reasons"].toArray(), reasons) << "bank " << i + 1;
            EXPECT_EQ(bank[u"accepted"].toBool(), reasons.isEmpty());
            if (bank[u"accepted"].toBool()) accepted.append(i + 1);
        }
        EXPECT_EQ(accepted, jsonOf(checked)[u"banks"].toArray());
    }
}

TEST_F(Explain, KeysInTheirOrder) {
    const CliRun run = check(withBook({"30", "1", "--explain", "--json"}));
    EXPECT_TRUE(run.out.startsWith(
        utf8("{\"banks\":[{\"number\":1,\"name\":\"Альфа\",\"minAge\":\"18\",\"maxAge\":\"65\","
             "\"accepted\":true,\"reasons\":[]},")
            .toUtf8()))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith("],\"failure\":null}\n"));
}

// Each failure of the check as a whole: the first cell at fault in catalogue order, every
// bank refused, exit 1; the text names the cell too.
TEST_F(Explain, FailureOfTheWholeCheckNamesTheCell) {
    const struct {
        const char* regionIds;
        int row;
        const char* code;
        const char* reason;
        const char* place;
    } cases[] = {
        {"1,,2", 3, "emptyElement",
         "Пустой номер региона (лишняя запятая): все проверки будут заканчиваться ошибкой.",
         "banks!E3 «»"},
        {"1,x", 3, "notANumber",
         "Номер региона не число: все проверки будут заканчиваться ошибкой.", "banks!E3 «x»"},
        {"6", 3, "noSuchRegion",
         "Региона с таким номером нет на листе regions: все проверки будут заканчиваться "
         "ошибкой.",
         "banks!E3 «6»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.regionIds);
        // Bank 3 repeats the fault: the first one is named.
        const QString path = saveBook(dir, "faulty.xlsx",
                                      {{"Альфа", "18", "65", "1", ""},
                                       {"Бета", "18", "65", c.regionIds, ""},
                                       {"Гамма", "18", "65", "1,", ""}});
        const QStringList args{"30", "1", "--explain", "--workbook", path};
        const CliRun json = check(args + QStringList{"--json"});
        EXPECT_EQ(json.exitCode, 3);
        const QJsonObject object = jsonOf(json);
        EXPECT_EQ(object[u"failure"].toObject(), (QJsonObject{{"sheet", "banks"},
                                                              {"row", c.row},
                                                              {"column", "E"},
                                                              {"code", c.code},
                                                              {"reason", utf8(c.reason)}}));
        const QJsonArray banks = object[u"banks"].toArray();
        ASSERT_EQ(banks.size(), 3);
        for (const QJsonValue& bank : banks) EXPECT_FALSE(bank[u"accepted"].toBool());
        // Bank 1 passes its own tests; only the whole check refuses it.
        EXPECT_EQ(banks[0][u"reasons"].toArray(), QJsonArray());

        const CliRun text = check(args);
        EXPECT_EQ(text.exitCode, 3);
        const QStringList lines = text.text().split(u'\n');
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(
            lines[0],
            utf8("the check fails for every client: %1: %2").arg(utf8(c.place), utf8(c.reason)));
        EXPECT_EQ(lines[1], utf8("Bank 1 «Альфа»: not accepted: the check fails (banks!E3)"));
    }
}

TEST_F(Explain, RegionByNameInEveryCheck) {
    // Digits alone are a number; anything else is a name, matched case-insensitively with
    // blanks around ignored.
    for (const char* region : {"2", " 02 ", "тула", "  ТУЛА\t"}) {
        SCOPED_TRACE(region);
        const CliRun run = check(withBook({"25", utf8(region), "--json"}));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(jsonOf(run)[u"banks"].toArray(), (QJsonArray{1, 4}));
    }
    const struct {
        const char* region;
        const char* message;
    } refused[] = {
        {"Тверь",
         "velista-cli: 2 regions are called «Тверь», give the number of one: 4 «Тверь», "
         "5 «тверь»\n"},
        {"моск", "velista-cli: no region is called «моск»; names that hold it: 1 «Москва»\n"},
        {"Казань", "velista-cli: no region is called «Казань»\n"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.region);
        for (const QStringList& extra : {QStringList{}, QStringList{"--explain"}}) {
            const CliRun run = check(withBook(QStringList{"25", utf8(c.region)} + extra));
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_TRUE(run.out.isEmpty());
            EXPECT_TRUE(QString::fromUtf8(run.err).startsWith(utf8(c.message)))
                << run.err.toStdString();
        }
    }
}

TEST_F(Explain, BadUsageAndFailedLoad) {
    const struct {
        QStringList args;
        int plainExit;  // without --explain: an age outside the list is not chosen, as in the
                        // window; a region the workbook does not hold is bad usage as well
    } cases[] = {{{"0", "1"}, 1}, {{"151", "1"}, 1}, {{"30", "6"}, 2}, {{"30", "0"}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRun run = check(withBook(c.args + QStringList{"--explain"}));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(check(withBook(c.args)).exitCode, c.plainExit);
    }
    // A failed load is reported as the check reports it.
    const QStringList missing{"30", "1", "--workbook", dir.filePath("missing.xlsx")};
    const CliRun plain = check(missing);
    for (const QString& region : {QStringLiteral("1"), utf8("Тула")}) {
        const CliRun run =
            check({"30", region, "--explain", "--workbook", dir.filePath("missing.xlsx")});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, plain.out);
        EXPECT_EQ(run.err, plain.err);
    }
    EXPECT_EQ(plain.exitCode, 1);
    EXPECT_FALSE(plain.err.isEmpty());
}

}  // namespace
}  // namespace velista
