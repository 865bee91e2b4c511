// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "catalogue/catalogue.h"
#include "commands/commands.h"
#include "tests/support/workbook_builder.h"
#include "ui/event_pacer.h"
#include "ui/main_window.h"

using namespace velista;

namespace {

const QString kLoaded = QStringLiteral("Данные загружены. Можно приступать к работе");
const QString kNotLoaded = QStringLiteral(
    "Данные еще не были загружены, загрузите данные и повторите попытку, для этого нажмите "
    "кнопку \"Загрузить данные\"");
const QString kChoose = QStringLiteral("Выберите возраст и регион");
const QString kNoBanks = QStringLiteral("Нет банков удовлетворяющих условиям выборки");
const QString kHeading = QStringLiteral("Список банков удовлетворяющих условиям выборки:");

struct Shown {
    MessageIcon icon;
    QString text;
    QString heading;
    QStringList lines;
};

// Three regions and three banks:
//   Альфа   18..60, regions 1 and 2, no certificate needed
//   Бета    21..65, region 2, needs the certificate
//   Гамма   30..40, region 3
void AddRegions(test::WorkbookBuilder& book) {
    book.sheet(QStringLiteral("regions"))
        .set(1, 2, QStringLiteral("Север"))
        .set(2, 2, QStringLiteral("Юг"))
        .set(3, 2, QStringLiteral("Запад"));
}

void AddBanks(test::WorkbookBuilder& book) {
    book.sheet(QStringLiteral("banks"))
        .set(1, 2, QStringLiteral("Банк"))
        .set(2, 2, QStringLiteral("Альфа"))
        .set(2, 3, QStringLiteral("18"))
        .set(2, 4, QStringLiteral("60"))
        .set(2, 5, QStringLiteral("1,2"))
        .set(3, 2, QStringLiteral("Бета"))
        .set(3, 3, QStringLiteral("21"))
        .set(3, 4, QStringLiteral("65"))
        .set(3, 5, QStringLiteral("2"))
        .set(3, 6, QStringLiteral("+"))
        .set(4, 2, QStringLiteral("Гамма"))
        .set(4, 3, QStringLiteral("30"))
        .set(4, 4, QStringLiteral("40"))
        .set(4, 5, QStringLiteral("3"));
}

bool WriteWorkbook(const QString& path) {
    test::WorkbookBuilder book;
    AddRegions(book);
    AddBanks(book);
    return book.save(path);
}

// A shown window over the fixture workbook, its message boxes recorded instead of shown.
struct Fixture {
    QTemporaryDir dir;
    Catalogue catalogue;
    std::vector<Shown> shown;
    std::function<void()> onMessage;
    QStringList asked;   // the questions, in order
    bool answer = true;  // «Да»
    std::unique_ptr<MainWindow> window;
    QPushButton* cmdLoad = nullptr;
    QPushButton* cmdDoCheck = nullptr;
    QComboBox* cmbAge = nullptr;
    QComboBox* cmbRegion = nullptr;
    QComboBox* cmbBanks = nullptr;
    QCheckBox* chkNdfl = nullptr;

    Fixture() {
        window = std::make_unique<MainWindow>(
            catalogue,
            [this](QWidget*, const ListMessage& message) {
                shown.push_back({message.icon, message.text, message.heading, message.lines});
                if (onMessage) onMessage();
            },
            [this](QWidget*, const QString& question) {
                asked << question;
                return answer;
            });
        catalogue.DatabasePath = dir.filePath(QStringLiteral("banks.xlsx"));
        cmdLoad = window->findChild<QPushButton*>(QStringLiteral("cmdLoad"));
        cmdDoCheck = window->findChild<QPushButton*>(QStringLiteral("cmdDoCheck"));
        cmbAge = window->findChild<QComboBox*>(QStringLiteral("cmbAge"));
        cmbRegion = window->findChild<QComboBox*>(QStringLiteral("cmbRegion"));
        cmbBanks = window->findChild<QComboBox*>(QStringLiteral("cmbBanks"));
        chkNdfl = window->findChild<QCheckBox*>(QStringLiteral("chkNdfl"));
        window->show();
        window->activateWindow();
    }
    bool ready() {
        return WriteWorkbook(catalogue.DatabasePath) && QTest::qWaitForWindowActive(window.get());
    }
    // The one message the last action showed.
    Shown take() {
        if (shown.size() != 1) {
            qWarning("%d messages shown instead of one", int(shown.size()));
            return {MessageIcon::Warning, QStringLiteral("<none or several>"), {}, {}};
        }
        const Shown message = shown.front();
        shown.clear();
        return message;
    }
    static QStringList items(const QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
        return texts;
    }
};

// Types text as the keyboard would, any script.
void Type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

#define COMPARE_SHOWN(message, expectedIcon, expectedText) \
    do {                                                   \
        const Shown m = (message);                         \
        QCOMPARE(int(m.icon), int(expectedIcon));          \
        QCOMPARE(m.text, expectedText);                    \
    } while (false)

}  // namespace

class WindowFlowTest : public QObject {
    Q_OBJECT

private slots:
    void checkBeforeAnyLoad();
    void loadFillsListsAndClearsSelections();
    void check_data();
    void check();
    void resultListsTheNames();
    void loadWarnsOfCellsThatFailEveryCheck();
    void loadWarnsOfAgeLimitsAlone();
    void typedRegionIsNotASelection();
    void returnPressesTheFocusedButton();
    void failedLoadKeepsListsAndResetsBanks();
    void clicksDuringALoadAreIgnored();
    void eventsPostedDuringALoadRunBeforeItEnds();
    void aLoadInOneWindowLeavesAnotherFree();
    void closingDuringALoadEndsOnceTheLoaderHasReturned();
    void changedWorkbookAsksBeforeTheCheck_data();
    void changedWorkbookAsksBeforeTheCheck();
    void reloadedRegionIsFoundByName();
    void loadWaitsOutAColleaguesSave();
};

void WindowFlowTest::checkBeforeAnyLoad() {
    Fixture f;
    QVERIFY(f.ready());
    f.cmbAge->setCurrentIndex(29);
    QTest::mouseClick(f.cmdDoCheck, Qt::LeftButton);
    COMPARE_SHOWN(f.take(), MessageIcon::Warning, kNotLoaded);
}

void WindowFlowTest::loadFillsListsAndClearsSelections() {
    Fixture f;
    QVERIFY(f.ready());
    f.cmbAge->setCurrentIndex(29);
    f.chkNdfl->setChecked(true);
    QTest::mouseClick(f.cmdLoad, Qt::LeftButton);
    COMPARE_SHOWN(f.take(), MessageIcon::Information, kLoaded);

    QCOMPARE(Fixture::items(f.cmbRegion), QStringList({"Север", "Юг", "Запад"}));
    QCOMPARE(f.cmbRegion->currentIndex(), -1);
    QCOMPARE(f.cmbRegion->currentText(), QString());
    QCOMPARE(Fixture::items(f.cmbBanks), QStringList({"Альфа", "Бета", "Гамма"}));
    QCOMPARE(f.cmbBanks->currentIndex(), -1);
    QCOMPARE(f.cmbBanks->currentText(), QString());
    QVERIFY(!f.cmbBanks->isEnabled());
    // The age list and the check box are the operator's, not the load's.
    QCOMPARE(f.cmbAge->currentIndex(), 29);
    QVERIFY(f.chkNdfl->isChecked());
    QVERIFY(!QApplication::overrideCursor());

    // A second load clears a picked region again.
    f.cmbRegion->setCurrentIndex(1);
    QTest::mouseClick(f.cmdLoad, Qt::LeftButton);
    COMPARE_SHOWN(f.take(), MessageIcon::Information, kLoaded);
    QCOMPARE(f.cmbRegion->currentIndex(), -1);
    QCOMPARE(f.cmbRegion->currentText(), QString());
    QCOMPARE(f.cmbRegion->count(), 3);
}

void WindowFlowTest::check_data() {
    QTest::addColumn<int>("age");  // -1 for none picked
    QTest::addColumn<int>("region");
    QTest::addColumn<bool>("ndfl");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("text");

    const int warning = int(MessageIcon::Warning);
    const int information = int(MessageIcon::Information);
    QTest::newRow("nothing picked") << -1 << -1 << false << warning << kChoose;
    QTest::newRow("no age") << -1 << 1 << false << warning << kChoose;
    QTest::newRow("no region") << 30 << -1 << false << warning << kChoose;
    QTest::newRow("one bank") << 30 << 2 << false << information << kHeading + "\r\n\r\nАльфа\r\n";
    QTest::newRow("certificate adds a bank")
        << 30 << 2 << true << information << kHeading + "\r\n\r\nАльфа\r\nБета\r\n";
    QTest::newRow("too young for all") << 17 << 1 << true << warning << kNoBanks;
    QTest::newRow("age 150") << 150 << 3 << true << warning << kNoBanks;
}

void WindowFlowTest::check() {
    QFETCH(int, age);
    QFETCH(int, region);
    QFETCH(bool, ndfl);
    QFETCH(int, icon);
    QFETCH(QString, text);

    Fixture f;
    QVERIFY(f.ready());
    QTest::mouseClick(f.cmdLoad, Qt::LeftButton);
    COMPARE_SHOWN(f.take(), MessageIcon::Information, kLoaded);

    if (age > 0) f.cmbAge->setCurrentIndex(age - 1);
    if (region > 0) f.cmbRegion->setCurrentIndex(region - 1);
    f.chkNdfl->setChecked(ndfl);
    QTest::mouseClick(f.cmdDoCheck, Qt::LeftButton);
    COMPARE_SHOWN(f.take(), MessageIcon(icon), text);
}

void WindowFlowTest::resultListsTheNames() {
    Fixture f;
    QVERIFY(f.ready());
    QTest::mouseClick(f.cmdLoad, Qt::LeftButton);
    COMPARE_SHOWN(f.take(), MessageIcon::Information, kLoaded);
    f.cmbAge->setCurrentIndex(29);
    f.cmbRegion->setCurrentIndex(1);
    f.chkNdfl->setChecked(true);
    QTest::mouseClick(f.cmdDoCheck, Qt::LeftButton);
    const Shown result = f.take();
    QCOMPARE(result.text, kHeading + "\r\n\r\nАльфа\r\nБета\r\n");
    QCOMPARE(result.heading, kHeading);
    QCOMPARE(result.lines, QStringList({"Альфа", "Бета"}));
}

// 25 banks whose region lists fail every check, 23 age limits that are no number.
bool WriteFaultyWorkbook(const QString& path) {
    test::WorkbookBuilder book;
    book.sheet(QStringLiteral("regions")).set(1, 2, QStringLiteral("Север"));
    auto& banks = book.sheet(QStringLiteral("banks"));
    for (int row = 2; row <= 31; ++row) {
        banks.set(row, 2, QStringLiteral("Банк %1").arg(row))
            .set(row, 3, row <= 24 ? QStringLiteral("") : QStringLiteral("18"))
            .set(row, 4, QStringLiteral("65"))
            .set(row, 5, row <= 26 ? QStringLiteral("1,%1").arg(row) : QStringLiteral("1"));
    }
    banks.set(2, 5, QStringLiteral("1,,"));
    banks.set(3, 5, QStringLiteral("Москва"));
    banks.set(3, 2, QStringLiteral("Банк\nс переносом"));
    return book.save(path);
}

void WindowFlowTest::loadWarnsOfCellsThatFailEveryCheck() {
    Fixture f;
    QVERIFY(f.ready());
    QVERIFY(WriteFaultyWorkbook(f.catalogue.DatabasePath));
    QTest::mouseClick(f.cmdLoad, Qt::LeftButton);
    // The success message as ever, then the warning.
    QCOMPARE(int(f.shown.size()), 2);
    COMPARE_SHOWN(f.shown[0], MessageIcon::Information, kLoaded);
    const Shown warning = f.shown[1];
    f.shown.clear();
    QCOMPARE(int(warning.icon), int(MessageIcon::Warning));
    const QString failingHeading = QStringLiteral(
        "Данные загружены, но в книге есть ошибки: пока они не исправлены, проверка не "
        "выполняется:");
    const QString agesHeading = QStringLiteral("Банки, которые не подойдут ни одному клиенту:");
    QCOMPARE(warning.heading, failingHeading);

    QStringList expected;
    expected << QStringLiteral(
                    "лист banks, строка 2, столбец E: «» — пустой номер региона (лишняя запятая)")
             << QStringLiteral(
                    "лист banks, строка 3, столбец E: «Москва» — номер региона не число");
    for (int row = 4; row <= 21; ++row) {
        expected << QStringLiteral(
                        "лист banks, строка %1, столбец E: «%1» — региона с таким номером нет "
                        "на листе regions")
                        .arg(row);
    }
    expected << QStringLiteral("… и ещё 5") << QString() << agesHeading << QString();
    expected << QStringLiteral(
        "лист banks, строка 2, столбец C, банк «Банк 2»: «» — нижняя граница возраста не число");
    expected << QStringLiteral(
        "лист banks, строка 3, столбец C, банк «Банк↵с переносом»: «» — нижняя граница "
        "возраста не число");
    for (int row = 4; row <= 21; ++row) {
        expected << QStringLiteral(
                        "лист banks, строка %1, столбец C, банк «Банк %1»: «» — нижняя граница "
                        "возраста не число")
                        .arg(row);
    }
    expected << QStringLiteral("… и ещё 3");
    QCOMPARE(warning.lines, expected);
    QCOMPARE(warning.text, failingHeading + "\r\n\r\n" + expected.join("\r\n") + "\r\n");

    // The cells above fail every check: the check names the first of them, as the warning
    // does, and offers the explanation.
    f.cmbAge->setCurrentIndex(29);
    f.cmbRegion->setCurrentIndex(0);
    QTest::mouseClick(f.cmdDoCheck, Qt::LeftButton);
    COMPARE_SHOWN(f.take(), MessageIcon::Warning,
                  QStringLiteral("Проверка не выполняется: в книге ошибка, из-за которой не "
                                 "проходит ни одна проверка:\r\n") +
                      expected[0] +
                      QStringLiteral("\r\nИсправьте книгу и загрузите данные снова кнопкой "
                                     "\"Загрузить данные\"."));
}

void WindowFlowTest::loadWarnsOfAgeLimitsAlone() {
    Fixture f;
    QVERIFY(f.ready());
    test::WorkbookBuilder book;
    book.sheet(QStringLiteral("regions")).set(1, 2, QStringLiteral("Север"));
    book.sheet(QStringLiteral("banks"))
        .set(2, 2, QStringLiteral("Альфа"))
        .set(2, 3, QStringLiteral("18"))
        .set(2, 4, QStringLiteral("много"))
        .set(2, 5, QStringLiteral("1"))
        .set(3, 2, QStringLiteral("Бета"))
        .set(3, 3, QStringLiteral("18"))
        .set(3, 4, QStringLiteral("65"))
        .set(3, 5, QStringLiteral("1"));
    QVERIFY(book.save(f.catalogue.DatabasePath));
    QTest::mouseClick(f.cmdLoad, Qt::LeftButton);
    QCOMPARE(int(f.shown.size()), 2);
    const Shown warning = f.shown[1];
    f.shown.clear();
    QCOMPARE(warning.heading, QStringLiteral("Банки, которые не подойдут ни одному клиенту:"));
    QCOMPARE(warning.lines,
             QStringList({QStringLiteral("лист banks, строка 2, столбец D, банк «Альфа»: "
                                         "«много» — верхняя граница возраста не число")}));
    // The check runs, and leaves that bank out.
    f.cmbAge->setCurrentIndex(29);
    f.cmbRegion->setCurrentIndex(0);
    QTest::mouseClick(f.cmdDoCheck, Qt::LeftButton);
    COMPARE_SHOWN(f.take(), MessageIcon::Information, kHeading + "\r\n\r\nБета\r\n");
}

void WindowFlowTest::typedRegionIsNotASelection() {
    Fixture f;
    QVERIFY(f.ready());
    QTest::mouseClick(f.cmdLoad, Qt::LeftButton);
    COMPARE_SHOWN(f.take(), MessageIcon::Information, kLoaded);
    f.cmbAge->setCurrentIndex(29);

    // Return in the field selects nothing; leaving it selects the region the text names, in
    // any case; any other text stays as typed.
    const struct {
        const char* typed;
        int index;
    } cases[] = {{"Юг", 1}, {"юГ", 1}, {"ЗАПАД", 2}, {"Ю", -1}, {"Югг", -1}, {" Юг", -1}};
    for (const auto& c : cases) {
        f.cmbRegion->setCurrentIndex(-1);
        f.cmbRegion->setFocus();
        f.cmbRegion->lineEdit()->clear();
        Type(f.cmbRegion, QString::fromUtf8(c.typed));
        QTest::keyClick(f.cmbRegion, Qt::Key_Return);
        QCOMPARE(f.cmbRegion->currentIndex(), -1);
        f.chkNdfl->setFocus();
        QVERIFY2(f.cmbRegion->currentIndex() == c.index, c.typed);
    }
    QTest::mouseClick(f.cmdDoCheck, Qt::LeftButton);
    COMPARE_SHOWN(f.take(), MessageIcon::Warning, kChoose);

    // The check runs with the focus still in the field: the typed region counts.
    f.cmbRegion->setFocus();
    f.cmbRegion->lineEdit()->clear();
    Type(f.cmbRegion, QStringLiteral("юг"));
    f.cmdDoCheck->click();
    COMPARE_SHOWN(f.take(), MessageIcon::Information, kHeading + "\r\n\r\nАльфа\r\n");
    QCOMPARE(f.cmbRegion->currentText(), QStringLiteral("Юг"));

    // A region picked, then its text edited: the field no longer names it.
    f.cmbRegion->setCurrentIndex(1);
    f.cmbRegion->setFocus();
    f.cmbRegion->lineEdit()->end(false);
    Type(f.cmbRegion, QStringLiteral("г"));
    QCOMPARE(f.cmbRegion->currentText(), QStringLiteral("Югг"));
    QCOMPARE(f.cmbRegion->currentIndex(), -1);
    QTest::mouseClick(f.cmdDoCheck, Qt::LeftButton);
    COMPARE_SHOWN(f.take(), MessageIcon::Warning, kChoose);
}

// Return or the keypad's Enter on a focused button presses it; elsewhere it does nothing.
void WindowFlowTest::returnPressesTheFocusedButton() {
    Fixture f;
    QVERIFY(f.ready());
    f.cmdLoad->setFocus();
    QTest::keyClick(f.cmdLoad, Qt::Key_Return);
    COMPARE_SHOWN(f.take(), MessageIcon::Information, kLoaded);
    f.cmbAge->setCurrentIndex(29);
    f.cmbRegion->setCurrentIndex(1);
    f.cmdDoCheck->setFocus();
    QTest::keyClick(f.cmdDoCheck, Qt::Key_Enter, Qt::KeypadModifier);
    COMPARE_SHOWN(f.take(), MessageIcon::Information, kHeading + "\r\n\r\nАльфа\r\n");
    // With a modifier, or in another control, nothing.
    QTest::keyClick(f.cmdDoCheck, Qt::Key_Return, Qt::ControlModifier);
    f.chkNdfl->setFocus();
    QTest::keyClick(f.chkNdfl, Qt::Key_Return);
    f.cmbAge->setFocus();
    QTest::keyClick(f.cmbAge, Qt::Key_Return);
    QVERIFY(f.shown.empty());
    QVERIFY(!f.chkNdfl->isChecked());
}

void WindowFlowTest::failedLoadKeepsListsAndResetsBanks() {
    Fixture f;
    QVERIFY(f.ready());
    QTest::mouseClick(f.cmdLoad, Qt::LeftButton);
    COMPARE_SHOWN(f.take(), MessageIcon::Information, kLoaded);
    f.cmbAge->setCurrentIndex(29);
    f.cmbRegion->setCurrentIndex(1);

    f.catalogue.DatabasePath = f.dir.filePath(QStringLiteral("missing.xlsx"));
    bool banksKeptWhileShown = false;
    f.onMessage = [&] { banksKeptWhileShown = f.catalogue.Banks.upperBound() == 3; };
    QTest::mouseClick(f.cmdLoad, Qt::LeftButton);
    const Shown failure = f.take();
    QCOMPARE(int(failure.icon), int(MessageIcon::Warning));
    static const QRegularExpression shape(
        QStringLiteral("^Ошибка загрузки данных\\.\r\nдиагностика:[^\r\n]*"
                       "\r\nкод ошибки:-?[0-9]+$"));
    QVERIFY2(shape.match(failure.text).hasMatch(), qPrintable(failure.text));
    QVERIFY(failure.text.contains(QStringLiteral("missing.xlsx")));
    QVERIFY(banksKeptWhileShown);  // reset only once the message was closed

    QCOMPARE(Fixture::items(f.cmbRegion), QStringList({"Север", "Юг", "Запад"}));
    QCOMPARE(f.cmbRegion->currentIndex(), 1);
    QCOMPARE(f.cmbRegion->currentText(), QStringLiteral("Юг"));
    QCOMPARE(Fixture::items(f.cmbBanks), QStringList({"Альфа", "Бета", "Гамма"}));
    QVERIFY(!f.catalogue.Banks.isEmpty());
    QCOMPARE(f.catalogue.Banks.upperBound(), 0);
    QVERIFY(!QApplication::overrideCursor());

    f.onMessage = nullptr;
    QTest::mouseClick(f.cmdDoCheck, Qt::LeftButton);
    COMPARE_SHOWN(f.take(), MessageIcon::Warning, kNotLoaded);
}

void WindowFlowTest::clicksDuringALoadAreIgnored() {
    Fixture f;
    QVERIFY(f.ready());
    f.cmbAge->setFocus();

    // Delivered from the loader's event processing, in the middle of the load.
    struct Seen {
        bool loading = false;
        bool waitPointer = false;
        bool allEnabled = false;
        QWidget* focus = nullptr;
    } seen;
    QMetaObject::invokeMethod(f.cmdDoCheck, &QAbstractButton::click, Qt::QueuedConnection);
    QMetaObject::invokeMethod(f.cmdLoad, &QAbstractButton::click, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        f.window.get(),
        [&] {
            seen.loading = f.window->loadRunning();
            const QCursor* cursor = QApplication::overrideCursor();
            seen.waitPointer = cursor && cursor->shape() == Qt::WaitCursor;
            seen.allEnabled =
                f.cmdLoad->isEnabled() && f.cmdDoCheck->isEnabled() && f.cmbAge->isEnabled();
            seen.focus = QApplication::focusWidget();
        },
        Qt::QueuedConnection);
    f.cmdLoad->click();

    QVERIFY(seen.loading);
    QVERIFY(seen.waitPointer);
    QVERIFY(seen.allEnabled);
    QCOMPARE(seen.focus, QApplication::focusWidget());
    QVERIFY(f.cmbAge->isAncestorOf(QApplication::focusWidget()) ||
            QApplication::focusWidget() == f.cmbAge);
    // Only the load's own message: neither the check nor a second load ran.
    COMPARE_SHOWN(f.take(), MessageIcon::Information, kLoaded);
    QCOMPARE(f.cmbRegion->count(), 3);
    QCoreApplication::processEvents();
    QVERIFY(f.shown.empty());
    QVERIFY(!QApplication::overrideCursor());
}

// The loader's rounds of pending events are spaced out: an event posted meanwhile runs a few
// rows on once the interval has passed, and one still waiting at the last row runs before the
// load returns.
void WindowFlowTest::eventsPostedDuringALoadRunBeforeItEnds() {
    Fixture f;
    QVERIFY(f.ready());
    const int regions = 3 * EventPacer::kRequestsPerClockRead;
    test::WorkbookBuilder book;
    for (int row = 1; row <= regions; ++row)
        book.sheet(QStringLiteral("regions")).set(row, 2, QStringLiteral("Регион %1").arg(row));
    AddBanks(book);
    QVERIFY(book.save(f.catalogue.DatabasePath));

    struct Stored {
        int regions;
        int banks;
    };
    std::vector<Stored> seen;  // by each round of the load, in order
    std::function<void()> watch = [&] {
        if (!f.window->loadRunning()) return;
        seen.push_back({f.catalogue.Regions.upperBound(), f.catalogue.Banks.upperBound()});
        // The first round outlasts the interval, so a round is due at the rows that follow.
        if (seen.size() == 1)
            std::this_thread::sleep_for(EventPacer::kInterval + std::chrono::milliseconds(1));
        QMetaObject::invokeMethod(f.window.get(), watch, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(f.window.get(), watch, Qt::QueuedConnection);
    QTest::mouseClick(f.cmdLoad, Qt::LeftButton);
    COMPARE_SHOWN(f.take(), MessageIcon::Information, kLoaded);

    QVERIFY(seen.size() >= 3);
    QCOMPARE(seen[0].regions, 1);  // the first row
    // In the middle of the sheet, within a clock read's count of rows.
    QVERIFY2(seen[1].regions > 1 && seen[1].regions <= 1 + EventPacer::kRequestsPerClockRead,
             qPrintable(QString::number(seen[1].regions)));
    QCOMPARE(seen.back().regions, regions);
    QCOMPARE(seen.back().banks, 3);  // the end: the rows of both sheets stored
    QVERIFY(!QApplication::overrideCursor());
}

void WindowFlowTest::aLoadInOneWindowLeavesAnotherFree() {
    Fixture first;
    Fixture second;
    QVERIFY(WriteWorkbook(first.catalogue.DatabasePath));
    QVERIFY(second.ready());

    bool firstLoading = false;
    QMetaObject::invokeMethod(
        first.window.get(),
        [&] {
            second.cmdLoad->click();
            firstLoading = first.window->loadRunning();
        },
        Qt::QueuedConnection);
    first.cmdLoad->click();

    QVERIFY(firstLoading);
    COMPARE_SHOWN(second.take(), MessageIcon::Information, kLoaded);
    COMPARE_SHOWN(first.take(), MessageIcon::Information, kLoaded);
    QCOMPARE(Fixture::items(second.cmbRegion), QStringList({"Север", "Юг", "Запад"}));
    QCOMPARE(second.catalogue.Banks.upperBound(), 3);
    QVERIFY(!second.window->loadRunning());
    QVERIFY(!first.window->loadRunning());
    QVERIFY(!QApplication::overrideCursor());
}

void WindowFlowTest::closingDuringALoadEndsOnceTheLoaderHasReturned() {
    Fixture f;
    QVERIFY(f.ready());

    bool stillShownAfterClose = false;
    QMetaObject::invokeMethod(
        f.window.get(),
        [&] {
            f.window->close();
            stillShownAfterClose = f.window->isVisible() && f.window->loadRunning();
        },
        Qt::QueuedConnection);
    struct HideWatcher : QObject {
        Catalogue* catalogue;
        MainWindow* window;
        int banksAtHide = -1;
        bool loadingAtHide = true;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Hide) {
                banksAtHide = catalogue->Banks.upperBound();
                loadingAtHide = window->loadRunning();
            }
            return false;
        }
    } watcher;
    watcher.catalogue = &f.catalogue;
    watcher.window = f.window.get();
    f.window->installEventFilter(&watcher);

    QTest::mouseClick(f.cmdLoad, Qt::LeftButton);

    QVERIFY(stillShownAfterClose);
    QVERIFY(!f.window->isVisible());
    QVERIFY(!watcher.loadingAtHide);
    QCOMPARE(watcher.banksAtHide, 3);  // the whole workbook was read first
    QVERIFY(f.shown.empty());          // the outcome is not shown to a leaving user
    QVERIFY(!QApplication::overrideCursor());
}

namespace {

const QString kChanged = QStringLiteral("Книга изменилась после загрузки. Загрузить её снова?");

// The fixture with Гамма's age limits moved to 20..40, so that age 25 in region 3 passes.
bool WriteChangedWorkbook(const QString& path) {
    test::WorkbookBuilder book;
    AddRegions(book);
    book.sheet(QStringLiteral("banks"))
        .set(2, 2, QStringLiteral("Гамма"))
        .set(2, 3, QStringLiteral("20"))
        .set(2, 4, QStringLiteral("40"))
        .set(2, 5, QStringLiteral("3"));
    return book.save(path);
}

// Moves the file's modification time a second on, nothing else: the same size and bytes.
bool TouchOnly(const QString& path) {
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return false;
    timespec times[2] = {info.st_atim, info.st_mtim};
    times[1].tv_sec += 1;
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

}  // namespace

void WindowFlowTest::changedWorkbookAsksBeforeTheCheck_data() {
    QTest::addColumn<QString>("change");  // what happens to the file after the load
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("messages");  // the boxes the check shows, in order

    const QString gammaOnly = kHeading + "\r\n\r\nГамма\r\n";
    const QStringList ask{kChanged};
    QTest::newRow("unchanged") << "none" << true << QStringList() << QStringList{kNoBanks};
    QTest::newRow("saved again, «Да»")
        << "rewrite" << true << ask << QStringList{kLoaded, gammaOnly};
    QTest::newRow("saved again, «Нет»") << "rewrite" << false << ask << QStringList{kNoBanks};
    // The same size and bytes, only the time moved: a save that wrote the same cells.
    QTest::newRow("times only, «Нет»") << "touch" << false << ask << QStringList{kNoBanks};
    QTest::newRow("removed") << "remove" << true << QStringList()
                             << QStringList{QStringLiteral("gone"), kNoBanks};
}

void WindowFlowTest::changedWorkbookAsksBeforeTheCheck() {
    QFETCH(QString, change);
    QFETCH(bool, answer);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, messages);

    Fixture f;
    QVERIFY(f.ready());
    QTest::mouseClick(f.cmdLoad, Qt::LeftButton);
    COMPARE_SHOWN(f.take(), MessageIcon::Information, kLoaded);
    f.cmbAge->setCurrentIndex(24);
    f.cmbRegion->setCurrentIndex(2);

    const QString path = f.catalogue.DatabasePath;
    if (change == "rewrite") QVERIFY(WriteChangedWorkbook(path));
    if (change == "touch") QVERIFY(TouchOnly(path));
    if (change == "remove") QVERIFY(QFile::remove(path));
    f.answer = answer;
    QTest::mouseClick(f.cmdDoCheck, Qt::LeftButton);

    QCOMPARE(f.asked, asked);
    QStringList texts;
    for (const Shown& m : f.shown) {
        const bool gone = m.text.startsWith(QStringLiteral("Книга «") + path + "» не найдена");
        texts << (gone ? QStringLiteral("gone") : m.text);
    }
    QCOMPARE(texts, messages);
    // Asked once per check: the next one asks again only if the file has moved on.
    f.shown.clear();
    f.asked.clear();
    f.answer = false;
    QTest::mouseClick(f.cmdDoCheck, Qt::LeftButton);
    QCOMPARE(f.asked.size(), answer && !asked.isEmpty() ? 0 : asked.size());
}

void WindowFlowTest::reloadedRegionIsFoundByName() {
    Fixture f;
    QVERIFY(f.ready());
    QTest::mouseClick(f.cmdLoad, Qt::LeftButton);
    COMPARE_SHOWN(f.take(), MessageIcon::Information, kLoaded);
    f.cmbAge->setCurrentIndex(24);
    f.cmbRegion->setCurrentIndex(2);  // Запад, region 3

    // Запад moves to row 1; the check is made for it there.
    test::WorkbookBuilder book;
    book.sheet(QStringLiteral("regions"))
        .set(1, 2, QStringLiteral("Запад"))
        .set(2, 2, QStringLiteral("Север"));
    book.sheet(QStringLiteral("banks"))
        .set(2, 2, QStringLiteral("Гамма"))
        .set(2, 3, QStringLiteral("20"))
        .set(2, 4, QStringLiteral("40"))
        .set(2, 5, QStringLiteral("1"));
    QVERIFY(book.save(f.catalogue.DatabasePath));
    QTest::mouseClick(f.cmdDoCheck, Qt::LeftButton);
    QCOMPARE(int(f.shown.size()), 2);
    COMPARE_SHOWN(f.shown[1], MessageIcon::Information, kHeading + "\r\n\r\nГамма\r\n");
    QCOMPARE(f.cmbRegion->currentIndex(), 0);
    QCOMPARE(f.cmbRegion->currentText(), QStringLiteral("Запад"));
}

// A colleague's save over a network share: truncated, then written in pieces 150 ms apart.
// The load pressed meanwhile waits with the wait pointer, the window live, and loads the saved
// workbook whole.
void WindowFlowTest::loadWaitsOutAColleaguesSave() {
    Fixture f;
    QVERIFY(f.ready());
    QTemporaryDir other;
    const QString saved = other.filePath(QStringLiteral("saved.xlsx"));
    QVERIFY(WriteChangedWorkbook(saved));
    QFile source(saved);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    QFile target(f.catalogue.DatabasePath);
    QVERIFY(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(target.flush());
    qsizetype written = 0;
    QTimer pieces;
    QObject::connect(&pieces, &QTimer::timeout, [&] {
        const qsizetype piece = std::min<qsizetype>(bytes.size() / 3 + 1, bytes.size() - written);
        target.write(bytes.constData() + written, piece);
        target.flush();
        written += piece;
        if (written == bytes.size()) {
            target.close();
            pieces.stop();
        }
    });
    pieces.start(150);
    bool waitPointerWhileSaved = false;
    QTimer::singleShot(100, [&] {
        const QCursor* cursor = QApplication::overrideCursor();
        waitPointerWhileSaved =
            cursor && cursor->shape() == Qt::WaitCursor && f.window->loadRunning();
    });
    QTest::mouseClick(f.cmdLoad, Qt::LeftButton);
    QVERIFY(waitPointerWhileSaved);
    COMPARE_SHOWN(f.take(), MessageIcon::Information, kLoaded);
    QCOMPARE(Fixture::items(f.cmbBanks), QStringList({"Гамма"}));
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(WindowFlowTest)
#include "window_flow_test.moc"
