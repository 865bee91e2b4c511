// SPDX-License-Identifier: MIT
#include "commands/commands.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <QStringList>
#include <functional>
#include <initializer_list>

namespace velista {
namespace {

const QString kLoaded = QString::fromUtf8("Данные загружены. Можно приступать к работе");
const QString kNotLoaded = QString::fromUtf8(
    "Данные еще не были загружены, загрузите данные и повторите попытку, для этого нажмите "
    "кнопку \"Загрузить данные\"");
const QString kChoose = QString::fromUtf8("Выберите возраст и регион");
const QString kNoBanks = QString::fromUtf8("Нет банков удовлетворяющих условиям выборки");

// Records every call the command makes of the window.
class RecordingView : public CommandView {
public:
    void setWaitPointer(bool wait) override { calls << (wait ? "wait" : "default"); }
    void processPendingEvents() override {
        calls << "events";
        if (onEvents) onEvents();
    }
    void clearRegions() override { calls << "clearRegions"; }
    void addRegion(const QString& name) override { calls << "region " + name; }
    void clearBanks() override { calls << "clearBanks"; }
    void addBank(const QString& name) override { calls << "bank " + name; }
    void showMessage(MessageIcon icon, const QString& text) override {
        calls << (icon == MessageIcon::Warning ? "warning" : "information");
        messages << text;
        if (onMessage) onMessage();
    }

    QStringList calls;
    QStringList messages;
    std::function<void()> onEvents;
    std::function<void()> onMessage;
};

void setRegions(Catalogue& catalogue, const QStringList& names) {
    catalogue.Regions.resize(int(names.size()));
    for (int i = 0; i < names.size(); ++i) *catalogue.Regions.writableElementAt(i + 1) = names[i];
}

void setBanks(Catalogue& catalogue, const std::vector<BankRecord>& banks) {
    catalogue.Banks.resize(int(banks.size()));
    for (std::size_t i = 0; i < banks.size(); ++i)
        *catalogue.Banks.writableElementAt(int(i) + 1) = banks[i];
}

BankRecord bank(const char* name, const char* regionIds = "1", bool needsNdfl = false) {
    return BankRecord{QString::fromUtf8(name), QStringLiteral("18"), QStringLiteral("65"),
                      QString::fromUtf8(regionIds), needsNdfl};
}

// A loader that stores what it is given, row by row, as the real one does.
LoadFunction loaderOf(QStringList regions, std::vector<BankRecord> banks) {
    return [=](Catalogue& catalogue, QString, LoadObserver* observer) -> Status {
        observer->setWaitPointer(true);
        for (int r = 0; r < regions.size(); ++r) {
            catalogue.Regions.resize(r + 1);
            *catalogue.Regions.writableElementAt(r + 1) = regions[r];
            observer->processPendingEvents();
        }
        for (std::size_t n = 0; n < banks.size(); ++n) {
            catalogue.Banks.resize(int(n) + 1);
            *catalogue.Banks.writableElementAt(int(n) + 1) = banks[n];
            observer->processPendingEvents();
        }
        observer->setWaitPointer(false);
        return Ok();
    };
}

LoadFunction failingLoader(QString text, qint32 number, QStringList storedRegions = {}) {
    return [=](Catalogue& catalogue, QString, LoadObserver* observer) -> Status {
        if (!storedRegions.isEmpty()) setRegions(catalogue, storedRegions);
        observer->setWaitPointer(false);
        return ReadError{number, text};
    };
}

TEST(LoadCommand, SuccessFillsBothListsFromIndexOneThenReports) {
    Catalogue catalogue;
    RecordingView view;
    const LoadOutcome outcome = RunLoadCommand(
        catalogue, view, loaderOf({"Москва", "Тула"}, {bank("Альфа"), bank("Бета")}));
    EXPECT_EQ(outcome.status, LoadStatus::Loaded);
    const QStringList expected = {"wait",        "events",     "events",       "events",
                                  "events",      "default",    "clearRegions", "region Москва",
                                  "region Тула", "clearBanks", "bank Альфа",   "bank Бета",
                                  "information"};
    EXPECT_EQ(view.calls, expected);
    EXPECT_EQ(view.messages, QStringList{kLoaded});
}

TEST(LoadCommand, SuccessWithEmptyTablesEmptiesListsAndStillReports) {
    Catalogue catalogue;
    RecordingView view;
    RunLoadCommand(catalogue, view, loaderOf({}, {}));
    EXPECT_EQ(view.calls,
              (QStringList{"wait", "default", "clearRegions", "clearBanks", "information"}));
    EXPECT_EQ(view.messages, QStringList{kLoaded});
}

TEST(LoadCommand, FailureMessageIsBuiltFromSevenPieces) {
    struct Case {
        const char* name;
        QString errorText;
        qint32 errorNumber;
        QString expected;
    };
    const Case cases[] = {
        {"description and number", QString::fromUtf8("файл «a.xls» не найден"), 1001,
         QString::fromUtf8("Ошибка загрузки данных.\r\n"
                           "диагностика:файл «a.xls» не найден\r\nкод ошибки:1001")},
        {"empty description, negative number", QString(), -2147467259,
         QString::fromUtf8("Ошибка загрузки данных.\r\n"
                           "диагностика:\r\nкод ошибки:-2147467259")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Catalogue catalogue;
        RecordingView view;
        const LoadOutcome outcome =
            RunLoadCommand(catalogue, view, failingLoader(c.errorText, c.errorNumber));
        EXPECT_EQ(outcome.status, LoadStatus::Failed);
        EXPECT_EQ(outcome.error.description(), c.errorText);
        EXPECT_EQ(outcome.error.number, c.errorNumber);
        EXPECT_EQ(view.messages, QStringList{c.expected});
        EXPECT_EQ(LoadFailureMessage(ReadError{c.errorNumber, c.errorText}), c.expected);
    }
}

TEST(LoadCommand, FailureAfterSuccessKeepsListsAndRegionsAndResetsBanksOnceMessageIsClosed) {
    Catalogue catalogue;
    RecordingView view;
    RunLoadCommand(catalogue, view, loaderOf({"Москва", "Тула"}, {bank("Альфа")}));
    view.calls.clear();

    bool banksHeldDuringMessage = false;
    view.onMessage = [&] { banksHeldDuringMessage = catalogue.Banks.upperBound() == 1; };
    RunLoadCommand(catalogue, view, failingLoader("x", 7, {"Орёл"}));

    EXPECT_EQ(view.calls, (QStringList{"default", "warning"}));  // lists untouched
    EXPECT_TRUE(banksHeldDuringMessage);
    EXPECT_FALSE(catalogue.Banks.isEmpty());
    EXPECT_EQ(catalogue.Banks.upperBound(), 0);
    EXPECT_EQ(*catalogue.Banks.elementAt(0), BankRecord{});
    EXPECT_FALSE(catalogue.banksLoaded());
    // The failed load's stored row stays; the rest is what the loader left.
    EXPECT_EQ(catalogue.Regions.upperBound(), 1);
    EXPECT_EQ(*catalogue.Regions.elementAt(1), QString::fromUtf8("Орёл"));
}

TEST(LoadCommand, RealLoaderOnMissingFileReportsFileAndNumber) {
    Catalogue catalogue;
    catalogue.DatabasePath = QStringLiteral("/nonexistent/datalists.xls");
    RecordingView view;
    const LoadOutcome outcome = RunLoadCommand(catalogue, view);
    EXPECT_EQ(outcome.status, LoadStatus::Failed);
    EXPECT_NE(outcome.error.number, 0);
    EXPECT_EQ(view.calls, (QStringList{"default", "warning"}));
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_TRUE(
        view.messages[0].startsWith(QString::fromUtf8("Ошибка загрузки данных.\r\n"
                                                      "диагностика:")));
    EXPECT_TRUE(view.messages[0].contains(u"/nonexistent/datalists.xls"));
    EXPECT_TRUE(view.messages[0].endsWith(QString::fromUtf8("\r\nкод ошибки:") +
                                          QString::number(outcome.error.number)));
    EXPECT_TRUE(catalogue.Regions.isEmpty());
    EXPECT_EQ(catalogue.Banks.upperBound(), 0);
    EXPECT_FALSE(catalogue.Banks.isEmpty());
}

// Settings that exist and could not be read: the load fails with their error, not with what the
// default workbook would give.
TEST(LoadCommand, UnreadableSettingsFailTheLoad) {
    QTemporaryDir dir;
    Catalogue catalogue;
    catalogue.DatabasePath = dir.filePath(QStringLiteral("datalists.xls"));
    catalogue.settingsError = MakeReadError(ReadErrorCode::SettingsUnreadable,
                                            QStringLiteral("/opt/velista/settings.ini"),
                                            {.detail = QString::fromUtf8("нет прав")});
    RecordingView view;
    const LoadOutcome outcome = RunLoadCommand(catalogue, view);
    EXPECT_EQ(outcome.status, LoadStatus::Failed);
    EXPECT_EQ(outcome.error.number, 1007);
    EXPECT_EQ(outcome.error.description(), catalogue.settingsError->description());
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_TRUE(view.messages[0].endsWith(QString::fromUtf8("\r\nкод ошибки:1007")));
}

TEST(LoadCommand, SecondLoadFromInsideRunningOneIsRefused) {
    Catalogue catalogue;
    RecordingView view;
    int loads = 0;
    const LoadFunction inner = loaderOf({"Москва"}, {bank("Альфа")});
    const LoadFunction counting = [&](Catalogue& c, QString p, LoadObserver* o) {
        ++loads;
        return inner(c, p, o);
    };
    std::vector<LoadStatus> nested;
    std::vector<bool> runningDuringEvents;
    view.onEvents = [&] {
        runningDuringEvents.push_back(view.loadRunning());
        nested.push_back(RunLoadCommand(catalogue, view, counting).status);
    };
    EXPECT_FALSE(view.loadRunning());
    EXPECT_EQ(RunLoadCommand(catalogue, view, counting).status, LoadStatus::Loaded);
    EXPECT_FALSE(view.loadRunning());
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(nested, (std::vector<LoadStatus>{LoadStatus::Refused, LoadStatus::Refused}));
    EXPECT_EQ(runningDuringEvents, (std::vector<bool>{true, true}));
    EXPECT_EQ(view.messages, QStringList{kLoaded});
}

// Each window guards its own catalogue: a load running in one refuses nothing to another.
TEST(LoadCommand, LoadInOneViewLeavesAnotherFree) {
    Catalogue first;
    Catalogue second;
    RecordingView firstView;
    RecordingView secondView;
    std::vector<LoadStatus> nested;
    bool firstRunningInside = false;
    firstView.onEvents = [&] {
        if (!nested.empty()) return;
        secondView.onEvents = [&] { firstRunningInside = firstView.loadRunning(); };
        nested.push_back(
            RunLoadCommand(second, secondView, loaderOf({"Тула"}, {bank("Бета")})).status);
        nested.push_back(RunLoadCommand(first, firstView, loaderOf({}, {})).status);
    };
    EXPECT_EQ(RunLoadCommand(first, firstView, loaderOf({"Москва"}, {bank("Альфа")})).status,
              LoadStatus::Loaded);
    ASSERT_EQ(nested, (std::vector<LoadStatus>{LoadStatus::Loaded, LoadStatus::Refused}));
    EXPECT_TRUE(firstRunningInside);
    EXPECT_FALSE(firstView.loadRunning());
    EXPECT_FALSE(secondView.loadRunning());
    ASSERT_EQ(second.Banks.upperBound(), 1);
    EXPECT_EQ(second.Banks.elementAt(1)->Name, u"Бета");
    ASSERT_EQ(first.Banks.upperBound(), 1);
    EXPECT_EQ(first.Banks.elementAt(1)->Name, u"Альфа");
    EXPECT_EQ(secondView.messages, QStringList{kLoaded});
    EXPECT_EQ(firstView.messages, QStringList{kLoaded});
}

TEST(LoadCommand, OutOfMemoryInLoaderBecomesFailedLoad) {
    Catalogue catalogue;
    setBanks(catalogue, {bank("Альфа")});
    RecordingView view;
    const LoadFunction throwing = [](Catalogue&, QString, LoadObserver*) -> Status {
        throw std::bad_alloc();
    };
    const LoadOutcome outcome = RunLoadCommand(catalogue, view, throwing);
    EXPECT_EQ(outcome.status, LoadStatus::Failed);
    EXPECT_EQ(outcome.error.number, 7);
    EXPECT_EQ(catalogue.Banks.upperBound(), 0);
    EXPECT_FALSE(view.loadRunning());
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_TRUE(view.messages[0].endsWith(QString::fromUtf8("код ошибки:7")));
}

TEST(SafeUpperBound, GivesFirstDimensionOrZero) {
    IndexTable<QString> never;
    IndexTable<QString> onlyZero;
    onlyZero.reset();
    IndexTable<QString> seven;
    seven.resize(7);
    EXPECT_EQ(SafeUpperBound(never, 1), 0);
    EXPECT_EQ(SafeUpperBound(onlyZero, 1), 0);
    EXPECT_EQ(SafeUpperBound(seven, 1), 7);
    EXPECT_EQ(SafeUpperBound(seven, 2), 0);
    EXPECT_EQ(SafeUpperBound(seven, 0), 0);
}

CheckInputs picked(int age, int regionIndex, bool ndfl = false) {
    return CheckInputs{age < 1 ? -1 : age - 1, age < 1 ? QString() : QString::number(age),
                       regionIndex, ndfl};
}

// Each case's check gives a warning with the expected text and lists no bank.
struct WarningCase {
    const char* name;
    const Catalogue& catalogue;
    CheckInputs inputs;
    QString expected;
};

void expectWarnings(std::initializer_list<WarningCase> cases) {
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CheckOutcome outcome = RunCheckCommand(c.catalogue, c.inputs, QLocale::c());
        EXPECT_EQ(outcome.icon, MessageIcon::Warning);
        EXPECT_EQ(outcome.text, c.expected);
        EXPECT_TRUE(outcome.banks.empty());
    }
}

TEST(CheckCommand, RefusalsComeInOrder) {
    Catalogue never;
    Catalogue reset;
    reset.Banks.reset();
    Catalogue loaded;
    setRegions(loaded, {"Москва"});
    setBanks(loaded, {bank("Альфа")});
    expectWarnings({
        {"never loaded, nothing picked", never, picked(0, -1), kNotLoaded},
        {"never loaded, all picked", never, picked(30, 0), kNotLoaded},
        {"after failed load", reset, picked(30, 0), kNotLoaded},
        {"no age", loaded, picked(0, 0), kChoose},
        {"no region", loaded, picked(30, -1), kChoose},
        {"neither", loaded, picked(0, -1), kChoose},
    });
}

TEST(CheckCommand, ListsPassingBanksInTableOrder) {
    Catalogue catalogue;
    setRegions(catalogue, {"Москва", "Тула"});
    setBanks(catalogue, {bank("Бета", "1,2"), bank("Гамма", "2"), bank("Альфа", " 1 "),
                         bank("Дельта", "1", true)});
    CheckOutcome outcome = RunCheckCommand(catalogue, picked(30, 0), QLocale::c());
    EXPECT_EQ(outcome.icon, MessageIcon::Information);
    EXPECT_EQ(outcome.text,
              QString::fromUtf8("Список банков удовлетворяющих условиям выборки:\r\n\r\n"
                                "Бета\r\nАльфа\r\n"));
    EXPECT_EQ(outcome.banks, (std::vector<int>{1, 3}));

    outcome = RunCheckCommand(catalogue, picked(30, 0, true), QLocale::c());
    EXPECT_EQ(outcome.text,
              QString::fromUtf8("Список банков удовлетворяющих условиям выборки:\r\n\r\n"
                                "Бета\r\nАльфа\r\nДельта\r\n"));
    EXPECT_EQ(outcome.banks, (std::vector<int>{1, 3, 4}));
}

QString stoppedBy(const char* cellLine) {
    return QString::fromUtf8(
               "Проверка не выполняется: в книге ошибка, из-за которой не проходит ни одна "
               "проверка:\r\n") +
           QString::fromUtf8(cellLine) +
           QString::fromUtf8(
               "\r\nИсправьте книгу и загрузите данные снова кнопкой \"Загрузить "
               "данные\".");
}

TEST(CheckCommand, NoMatchAndFailures) {
    Catalogue good;
    setRegions(good, {"Москва", "Тула"});
    setBanks(good, {bank("Альфа", "1")});
    Catalogue trailingComma;
    setRegions(trailingComma, {"Москва", "Тула"});
    setBanks(trailingComma, {bank("Альфа", "1"), bank("Бета", "2,")});
    Catalogue missingRegion;
    setRegions(missingRegion, {"Москва"});
    setBanks(missingRegion, {bank("Альфа", "1,2")});
    expectWarnings({
        {"age outside every bank", good, picked(70, 0), kNoBanks},
        {"region no bank serves", good, picked(30, 1), kNoBanks},
        // The data are loaded: the cell that stops every check is named.
        {"trailing comma anywhere", trailingComma, picked(30, 0),
         stoppedBy("лист banks, строка 3, столбец E: «» — пустой номер региона (лишняя запятая)")},
        {"region the table lacks", missingRegion, picked(30, 0),
         stoppedBy("лист banks, строка 2, столбец E: «2» — региона с таким номером нет на листе "
                   "regions")},
        {"age item that is no number", good, CheckInputs{0, QStringLiteral("x"), 0, false},
         kNotLoaded},
        {"region number past 16 bits", good, picked(30, 32767), kNotLoaded},
    });
}

}  // namespace
}  // namespace velista
