// SPDX-License-Identifier: MIT
// SIGTERM while a message box waits for OK: the box closes, no later box opens, and the
// program's event loops end, as they must for a desktop logout.
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "catalogue/catalogue.h"
#include "ui/main_window.h"
#include "ui/terminate.h"

using namespace velista;

class TerminateTest : public QObject {
    Q_OBJECT

private slots:
    void signalClosesAnOpenBox();
};

void TerminateTest::signalClosesAnOpenBox() {
    QVERIFY(CatchTerminate());
    Catalogue catalogue;
    int boxesShown = 0;
    MainWindow window(catalogue, [&](QWidget* parent, const ListMessage& message) {
        ++boxesShown;
        ShowMessageBox(parent, message);
    });
    EndOnTerminate(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    bool boxOpenAtSignal = false;
    bool closedByWatchdog = false;
    QTimer::singleShot(200, [&] {
        boxOpenAtSignal = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
        ::kill(::getpid(), SIGTERM);
    });
    // Should the signal not close it, the test still ends.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            closedByWatchdog = true;
            modal->close();
        }
    });
    watchdog.start(5000);
    // The check before any load: the not-loaded box, waiting for OK.
    window.findChild<QPushButton*>(QStringLiteral("cmdDoCheck"))->click();
    QVERIFY(boxOpenAtSignal);
    QVERIFY(!closedByWatchdog);
    QVERIFY(!window.isVisible());
    // A box asked for after the signal does not wait either.
    window.findChild<QPushButton*>(QStringLiteral("cmdDoCheck"))->click();
    QVERIFY(!closedByWatchdog);
    QCOMPARE(boxesShown, 2);
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TerminateTest)
#include "terminate_test.moc"
