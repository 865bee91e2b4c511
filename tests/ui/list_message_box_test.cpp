// SPDX-License-Identifier: MIT
#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>

#include "catalogue/catalogue.h"
#include "commands/commands.h"
#include "ui/list_message_box.h"

using namespace velista;

namespace {

const QString kHeading = QStringLiteral("Список банков удовлетворяющих условиям выборки:");

// `count` banks that all accept a client of 30 in region 1; bank 2's name holds a line break
// and bank 3's is far wider than any screen.
Catalogue CatalogueOf(int count) {
    Catalogue catalogue;
    catalogue.Regions.resize(1);
    *catalogue.Regions.writableElementAt(1) = QStringLiteral("Север");
    catalogue.Banks.resize(count);
    for (int i = 1; i <= count; ++i) {
        QString name = QStringLiteral("Банк номер %1").arg(i);
        if (i == 2) name = QStringLiteral("Первая строка\r\nвторая строка");
        if (i == 3) name = QStringLiteral("Очень длинное название ").repeated(20);
        *catalogue.Banks.writableElementAt(i) = BankRecord{
            name, QStringLiteral("18"), QStringLiteral("65"), QStringLiteral("1"), false};
    }
    return catalogue;
}

CheckOutcome CheckAll(const Catalogue& catalogue) {
    return RunCheckCommand(catalogue, CheckInputs{29, QStringLiteral("30"), 0, false},
                           QLocale::c());
}

// `widget` is shown and lies whole inside the screen's available area.
bool InView(const QWidget* widget) {
    const QRect onScreen(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return widget->isVisible() && widget->screen()->availableGeometry().contains(onScreen);
}

QString Clipboard() {
    return QGuiApplication::clipboard()->text();
}

}  // namespace

class ListMessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void fitsTheScreen_data();
    void fitsTheScreen();
    void copiesTheExactMessage();
    void contextMenuCopiesTheExactMessage();
    void partialSelectionCopiesItsLines();
    void shortListTakesItsOwnSize();
};

void ListMessageBoxTest::fitsTheScreen_data() {
    QTest::addColumn<int>("banks");
    QTest::newRow("200 banks") << 200;
    QTest::newRow("15,000 banks") << 15000;
}

void ListMessageBoxTest::fitsTheScreen() {
    QFETCH(int, banks);
    const Catalogue catalogue = CatalogueOf(banks);
    const CheckOutcome outcome = CheckAll(catalogue);
    QCOMPARE(int(outcome.banks.size()), banks);
    const ListMessage message = ResultMessage(outcome);

    ListMessageBox box(message, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QRect area = box.screen()->availableGeometry();
    QCOMPARE(area.size(), QSize(800, 600));  // the small screen of this test
    QVERIFY(box.frameGeometry().width() <= area.width());
    QVERIFY(box.frameGeometry().height() <= area.height());
    QVERIFY(area.contains(box.frameGeometry()));

    QCOMPARE(box.windowTitle(), QStringLiteral("Велиста"));
    QCOMPARE(box.windowModality(), Qt::ApplicationModal);
    QVERIFY(InView(box.heading()));
    QCOMPARE(box.heading()->text(), kHeading);
    QVERIFY(InView(box.okButton()));
    QVERIFY(box.okButton()->isDefault());
    QCOMPARE(box.findChildren<QPushButton*>().size(), 1);
    QCOMPARE(QApplication::focusWidget(), box.okButton());

    // One bank a line, in order, the line break in a name shown by a mark; long names scroll
    // sideways, and the list scrolls down.
    MessageList* list = box.list();
    QVERIFY(InView(list));
    QCOMPARE(list->document()->blockCount(), banks);
    QCOMPARE(list->document()->findBlockByNumber(0).text(), QStringLiteral("Банк номер 1"));
    QCOMPARE(list->document()->findBlockByNumber(1).text(),
             QStringLiteral("Первая строка↵вторая строка"));
    QCOMPARE(list->document()->lastBlock().text(), QStringLiteral("Банк номер %1").arg(banks));
    QCOMPARE(list->lineWrapMode(), QPlainTextEdit::NoWrap);
    QVERIFY(list->horizontalScrollBar()->maximum() > 0);
    QVERIFY(list->verticalScrollBar()->maximum() > 0);
    QVERIFY(list->isReadOnly());

    // The text is the check's, byte for byte.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard(), outcome.text);
    QVERIFY(Clipboard().startsWith(kHeading + QStringLiteral("\r\n\r\nБанк номер 1\r\n")));
    QVERIFY(Clipboard().endsWith(QStringLiteral("\r\n")));

    // Enter closes it, as OK is the default.
    QTest::keyClick(&box, Qt::Key_Return);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Accepted));
}

void ListMessageBoxTest::copiesTheExactMessage() {
    const Catalogue catalogue = CatalogueOf(5);
    const CheckOutcome outcome = CheckAll(catalogue);
    ListMessageBox box(ResultMessage(outcome), nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    // In the list itself, where Qt's own copy would give LF.
    box.list()->setFocus();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(box.list(), Qt::Key_A, Qt::ControlModifier);
    QVERIFY(box.list()->textCursor().hasSelection());
    QTest::keyClick(box.list(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard(), outcome.text);
    QVERIFY(Clipboard().contains(QStringLiteral("Первая строка\r\nвторая строка\r\n")));

    // With nothing selected the whole message too, as a system message box copies it.
    QTextCursor none = box.list()->textCursor();
    none.clearSelection();
    box.list()->setTextCursor(none);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(box.list(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard(), outcome.text);
}

void ListMessageBoxTest::contextMenuCopiesTheExactMessage() {
    const Catalogue catalogue = CatalogueOf(5);
    const CheckOutcome outcome = CheckAll(catalogue);
    ListMessageBox box(ResultMessage(outcome), nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.list()->selectAll();
    QGuiApplication::clipboard()->clear();

    QStringList actions;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) actions << action->text();
        }
        menu->actions().first()->trigger();
        menu->close();
    });
    QWidget* viewport = box.list()->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            viewport->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(viewport, &event);

    QCOMPARE(actions.size(), 2);  // copy, select all: nothing that would edit
    QCOMPARE(Clipboard(), outcome.text);
}

void ListMessageBoxTest::partialSelectionCopiesItsLines() {
    const Catalogue catalogue = CatalogueOf(5);
    ListMessageBox box(ResultMessage(CheckAll(catalogue)), nullptr);
    QTextCursor cursor(box.list()->document()->findBlockByNumber(3));
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    box.list()->setTextCursor(cursor);
    QCOMPARE(box.list()->textToCopy(), QStringLiteral("Банк номер 4\r\nБанк номер 5"));
}

void ListMessageBoxTest::shortListTakesItsOwnSize() {
    // A short list is not stretched to the screen, and stays taller than its lines.
    const Catalogue catalogue = CatalogueOf(1);
    ListMessageBox box(ResultMessage(CheckAll(catalogue)), nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(box.height() < box.screen()->availableGeometry().height() / 2);
    QCOMPARE(box.list()->verticalScrollBar()->maximum(), 0);
    QVERIFY(InView(box.okButton()));
}

QTEST_MAIN(ListMessageBoxTest)
#include "list_message_box_test.moc"
