// SPDX-License-Identifier: MIT
#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <vector>

#include "catalogue/catalogue.h"
#include "ui/explanation_window.h"
#include "ui/list_message_box.h"
#include "ui/main_window.h"

using namespace velista;

namespace {

// Регионы: 1 Север, 2 Юг, 3 Запад.
//   1 Альфа   18..60, regions 1 and 2
//   2 Бета    21..65, region 2, needs the certificate
//   3 Гамма   30..40, region 3
//   4 Дельта  "от 18" .. 65: an age limit that is not a number
//   5 альфа-плюс 18..60, region 2
Catalogue MakeCatalogue() {
    Catalogue catalogue;
    const QStringList regions{"Север", "Юг", "Запад"};
    catalogue.Regions.resize(int(regions.size()));
    for (int i = 0; i < regions.size(); ++i)
        *catalogue.Regions.writableElementAt(i + 1) = regions[i];
    const std::vector<BankRecord> banks{
        {QStringLiteral("Альфа"), QStringLiteral("18"), QStringLiteral("60"), QStringLiteral("1,2"),
         false},
        {QStringLiteral("Бета"), QStringLiteral("21"), QStringLiteral("65"), QStringLiteral("2"),
         true},
        {QStringLiteral("Гамма"), QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("3"),
         false},
        {QStringLiteral("Дельта"), QStringLiteral("от 18"), QStringLiteral("65"),
         QStringLiteral("2"), false},
        {QStringLiteral("альфа-плюс"), QStringLiteral("18"), QStringLiteral("60"),
         QStringLiteral("2"), false},
    };
    catalogue.Banks.resize(int(banks.size()));
    for (std::size_t i = 0; i < banks.size(); ++i)
        *catalogue.Banks.writableElementAt(int(i) + 1) = banks[i];
    return catalogue;
}

// Types text as the keyboard would, any script.
void Type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QStringList shownNames(const ExplanationWindow& window) {
    QStringList names;
    const QAbstractItemModel* shown = window.view()->model();
    for (int r = 0; r < shown->rowCount(); ++r) names << shown->index(r, 0).data().toString();
    return names;
}

// Runs `inspect` on the modal window the next action opens, then closes it with Esc.
void OnNextModal(std::function<void(QWidget*)> inspect, bool& ran) {
    QTimer::singleShot(0, [inspect = std::move(inspect), &ran] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        inspect(modal);
        ran = true;
        QTest::keyClick(modal, Qt::Key_Escape);
    });
}

}  // namespace

class ExplanationWindowTest : public QObject {
    Q_OBJECT

private slots:
    void everyBankWithEveryReason();
    void aCellThatFailsEveryCheckIsEveryBanksReason();
    void filterNarrowsByPartOfTheName();
    void copiesTheSelectionOrEverythingShown();
    void escapeCloses();
    void boxesOfferTheButtonBesideADefaultOk();
    void windowOpensFromTheResultAndTheNoBanksBox();
};

void ExplanationWindowTest::everyBankWithEveryReason() {
    const Catalogue catalogue = MakeCatalogue();
    const ExplanationModel model(catalogue, CheckClient{25, 2, false});
    QCOMPARE(model.rowCount(), 5);
    QStringList lines;
    for (int r = 0; r < model.rowCount(); ++r) lines << model.line(r);
    QCOMPARE(lines,
             QStringList({
                 "Банк 1 «Альфа»: подходит",
                 "Банк 2 «Бета»: не подходит: нужна справка 2-НДФЛ",
                 "Банк 3 «Гамма»: не подходит: возраст 25 вне границ от 30 до 40; "
                 "региона 2 нет в его списке «3»",
                 "Банк 4 «Дельта»: не подходит: граница возраста не число (от «от 18» до «65»)",
                 "Банк 5 «альфа-плюс»: подходит",
             }));
    QCOMPARE(model.acceptedCount(), 2);
    QVERIFY(model.failureText().isEmpty());
    // The columns say the same.
    QCOMPARE(model.index(1, ExplanationModel::AnswerColumn).data().toString(),
             QString("не подходит"));
    QCOMPARE(model.index(1, ExplanationModel::ReasonsColumn).data().toString(),
             QString("нужна справка 2-НДФЛ"));
    QCOMPARE(model.index(0, ExplanationModel::ReasonsColumn).data().toString(), QString());
}

void ExplanationWindowTest::aCellThatFailsEveryCheckIsEveryBanksReason() {
    Catalogue catalogue = MakeCatalogue();
    catalogue.Banks.writableElementAt(3)->RegionIds = QStringLiteral("3,Тула");
    const ExplanationModel model(catalogue, CheckClient{25, 2, false});
    QCOMPARE(model.failureText(),
             QStringLiteral("проверка не выполняется ни для одного клиента: banks!E4 «Тула»: Номер "
                            "региона не число: все проверки будут заканчиваться ошибкой."));
    QCOMPARE(model.line(0), QStringLiteral("Банк 1 «Альфа»: не подходит: проверка не выполняется "
                                           "(banks!E4)"));
    QCOMPARE(model.acceptedCount(), 0);

    // The check's box for it offers the window.
    std::vector<ListMessage> shown;
    MainWindow window(catalogue, [&](QWidget*, const ListMessage& m) { shown.push_back(m); });
    auto* cmbRegion = window.findChild<QComboBox*>(QStringLiteral("cmbRegion"));
    for (const char* name : {"Север", "Юг", "Запад"}) cmbRegion->addItem(QString::fromUtf8(name));
    window.findChild<QComboBox*>(QStringLiteral("cmbAge"))->setCurrentIndex(24);
    cmbRegion->setCurrentIndex(1);
    window.findChild<QPushButton*>(QStringLiteral("cmdDoCheck"))->click();
    QCOMPARE(int(shown.size()), 1);
    QVERIFY(shown[0].text.contains(QStringLiteral("строка 4, столбец E: «Тула»")));
    QVERIFY(shown[0].explain);
}

void ExplanationWindowTest::filterNarrowsByPartOfTheName() {
    const Catalogue catalogue = MakeCatalogue();
    ExplanationWindow window(catalogue, CheckClient{25, 2, false}, nullptr);
    QCOMPARE(shownNames(window).size(), 5);
    Type(window.filter(), QStringLiteral("АЛЬФ"));
    QCOMPARE(shownNames(window), QStringList({"Альфа", "альфа-плюс"}));
    window.filter()->clear();
    Type(window.filter(), QStringLiteral("мм"));
    QCOMPARE(shownNames(window), QStringList({"Гамма"}));
    window.filter()->clear();
    QCOMPARE(shownNames(window).size(), 5);
}

void ExplanationWindowTest::copiesTheSelectionOrEverythingShown() {
    const Catalogue catalogue = MakeCatalogue();
    ExplanationWindow window(catalogue, CheckClient{25, 2, true}, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Nothing selected: every row shown.
    const QString all = QStringLiteral(
        "Банк 1 «Альфа»: подходит\r\n"
        "Банк 2 «Бета»: подходит\r\n"
        "Банк 3 «Гамма»: не подходит: возраст 25 вне границ от 30 до 40; региона 2 нет в его "
        "списке «3»\r\n"
        "Банк 4 «Дельта»: не подходит: граница возраста не число (от «от 18» до «65»)\r\n"
        "Банк 5 «альфа-плюс»: подходит\r\n");
    QCOMPARE(window.textToCopy(), all);

    // Two rows picked, the later first: copied in the list's order.
    window.filter()->clear();
    QTableView* view = window.view();
    view->setFocus();
    view->selectionModel()->select(view->model()->index(3, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->select(view->model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QGuiApplication::clipboard()->clear();
    QTest::keySequence(view, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Банк 2 «Бета»: подходит\r\n"
                            "Банк 4 «Дельта»: не подходит: граница возраста не число (от «от 18» "
                            "до «65»)\r\n"));

    // «Копировать всё» ignores the selection; the filter still narrows it.
    Type(window.filter(), QStringLiteral("гам"));
    window.findChild<QPushButton*>(QStringLiteral("copyAll"))->click();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Банк 3 «Гамма»: не подходит: возраст 25 вне границ от 30 до 40; "
                            "региона 2 нет в его списке «3»\r\n"));
}

void ExplanationWindowTest::escapeCloses() {
    const Catalogue catalogue = MakeCatalogue();
    ExplanationWindow window(catalogue, CheckClient{25, 2, false}, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Type(window.filter(), QStringLiteral("Бе"));  // Esc closes from the filter too
    QTest::keyClick(window.filter(), Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

void ExplanationWindowTest::boxesOfferTheButtonBesideADefaultOk() {
    int explained = 0;
    ListMessage list{
        MessageIcon::Information, "Список:\r\n\r\nА\r\n", "Список:", {"А"}, [&] { ++explained; }};
    {
        ListMessageBox box(list, nullptr);
        QVERIFY(box.whyNotButton());
        QCOMPARE(box.whyNotButton()->text(), QStringLiteral("Почему не другие?"));
        QVERIFY(box.okButton()->isDefault());
        box.whyNotButton()->click();
        QVERIFY(box.explanationAsked());
    }
    // OK by Return: no explanation.
    bool ran = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ran = true;
            QTest::keyClick(modal, Qt::Key_Return);
        }
    });
    ShowMessageBox(nullptr, list);
    QVERIFY(ran);
    QCOMPARE(explained, 0);

    // The no-banks box: a plain message box with the button; pressing it explains.
    const ListMessage none{MessageIcon::Warning, "Нет банков", {}, {}, [&] { ++explained; }};
    ran = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        ran = true;
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Ok));
        box->findChild<QPushButton*>(QStringLiteral("whyNot"))->click();
    });
    ShowMessageBox(nullptr, none);
    QVERIFY(ran);
    QCOMPARE(explained, 1);

    // A message that cannot be explained has OK alone.
    ListMessage plain{MessageIcon::Warning, "Выберите возраст и регион", {}, {}, {}};
    ran = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        ran = true;
        QCOMPARE(int(box->buttons().size()), 1);
        box->accept();
    });
    ShowMessageBox(nullptr, plain);
    QVERIFY(ran);
}

void ExplanationWindowTest::windowOpensFromTheResultAndTheNoBanksBox() {
    Catalogue catalogue = MakeCatalogue();
    std::vector<ListMessage> shown;
    MainWindow window(catalogue, [&](QWidget*, const ListMessage& m) { shown.push_back(m); });
    // The window's own state as after a load of this catalogue.
    auto* cmbAge = window.findChild<QComboBox*>(QStringLiteral("cmbAge"));
    auto* cmbRegion = window.findChild<QComboBox*>(QStringLiteral("cmbRegion"));
    auto* cmdDoCheck = window.findChild<QPushButton*>(QStringLiteral("cmdDoCheck"));
    for (const char* name : {"Север", "Юг", "Запад"}) cmbRegion->addItem(QString::fromUtf8(name));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const struct {
        int age;
        int region;
        QStringList answers;
    } cases[] = {
        {25,
         2,
         {"подходит", "не подходит", "не подходит", "не подходит", "подходит"}},  // banks listed
        {17,
         2,
         {"не подходит", "не подходит", "не подходит", "не подходит", "не подходит"}},  // none
    };
    for (const auto& c : cases) {
        shown.clear();
        cmbAge->setCurrentIndex(c.age - 1);
        cmbRegion->setCurrentIndex(c.region - 1);
        cmdDoCheck->click();
        QCOMPARE(int(shown.size()), 1);
        QVERIFY(shown[0].explain);
        bool ran = false;
        QStringList answers;
        QString summary;
        OnNextModal(
            [&](QWidget* modal) {
                auto* explanation = qobject_cast<QDialog*>(modal);
                QVERIFY(explanation);
                QCOMPARE(explanation->windowTitle(), QStringLiteral("Почему не другие?"));
                auto* view = explanation->findChild<QTableView*>(QStringLiteral("banks"));
                for (int r = 0; r < view->model()->rowCount(); ++r)
                    answers << view->model()->index(r, 1).data().toString();
                summary = explanation->findChild<QLabel*>(QStringLiteral("summary"))->text();
            },
            ran);
        shown[0].explain();
        QVERIFY(ran);
        QCOMPARE(answers, c.answers);
        QVERIFY2(summary.startsWith(
                     QStringLiteral("Возраст %1, регион «Юг», справки 2-НДФЛ нет.").arg(c.age)),
                 qPrintable(summary));
    }
    // A refusal has nothing to explain.
    shown.clear();
    cmbRegion->setCurrentIndex(-1);
    cmdDoCheck->click();
    QCOMPARE(int(shown.size()), 1);
    QVERIFY(!shown[0].explain);
}

QTEST_MAIN(ExplanationWindowTest)
#include "explanation_window_test.moc"
