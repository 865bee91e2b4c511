// SPDX-License-Identifier: MIT
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <vector>

#include "catalogue/catalogue.h"
#include "startup/start_up.h"
#include "ui/list_combo_box.h"
#include "ui/main_window.h"
#include "ui/picture_button.h"

using namespace velista;

namespace {

struct Shown {
    MessageIcon icon;
    QString text;
};

// A window whose message boxes are recorded instead of shown.
struct Fixture {
    Catalogue catalogue;
    std::vector<Shown> shown;
    std::unique_ptr<MainWindow> window;

    Fixture() {
        window =
            std::make_unique<MainWindow>(catalogue, [this](QWidget*, const ListMessage& message) {
                shown.push_back({message.icon, message.text});
            });
    }
    // Shows the window and makes it the active one; false when it did not become active.
    bool showActive() {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }
    template <typename T>
    T* child(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
};

// Every control of the window, by object name.
const char* const kControls[] = {"cmdLoad", "cmdDoCheck", "frmQuestions", "cmbBanks", "cmbRegion",
                                 "cmbAge",  "lblAge",     "lblRegion",    "chkNdfl"};

QRect Px(int left, int top, int width, int height) {
    return {left, top, width, height};
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void windowItself();
    void controls_data();
    void controls();
    void startUpState();
    void picturesAreBaselineJfifJpegs_data();
    void picturesAreBaselineJfifJpegs();
    void noCaptionClipped();
    void tabOrderAndInitialFocus();
    void resizingMovesNothing();
    void noSmallerThanDesigned();
    void focusFrameOnLoadButtonAtOpen();
    void typedTextSelectsNothing();
    void editingAfterPickClearsSelection();
    void messageBox_data();
    void messageBox();
    void qtTextsInRussian();
};

void MainWindowTest::windowItself() {
    Fixture f;
    QCOMPARE(f.window->objectName(), QStringLiteral("frmMain"));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("main"));
    QCOMPARE(f.window->size(), QSize(529, 281));
    QVERIFY(!f.window->windowIcon().isNull());
    QVERIFY(!f.window->isWindowModified());
    for (auto* button : f.window->findChildren<QPushButton*>()) {
        QVERIFY2(!button->autoDefault() && !button->isDefault(), qPrintable(button->objectName()));
    }
}

void MainWindowTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("part");  // the given twips divided by 15
    QTest::addColumn<bool>("enabled");

    QTest::newRow("cmdLoad") << "cmdLoad"
                             << "frmMain"
                             << "Загрузить данные" << Px(402, 6, 95, 99) << true;
    QTest::newRow("cmdDoCheck") << "cmdDoCheck"
                                << "frmMain"
                                << "проверить" << Px(382, 116, 133, 157) << true;
    QTest::newRow("frmQuestions") << "frmQuestions"
                                  << "frmMain"
                                  << "Выбор характеристик клиента" << Px(10, 16, 359, 257) << true;
    QTest::newRow("cmbBanks") << "cmbBanks"
                              << "frmQuestions"
                              << "banks" << Px(36, 156, 185, 21) << false;
    QTest::newRow("cmbRegion") << "cmbRegion"
                               << "frmQuestions"
                               << "Regions" << Px(34, 108, 293, 21) << true;
    QTest::newRow("cmbAge") << "cmbAge"
                            << "frmQuestions"
                            << "Возраст" << Px(34, 50, 197, 21) << true;
    QTest::newRow("lblAge") << "lblAge"
                            << "frmQuestions"
                            << "Выберите возраст" << Px(36, 32, 94, 13) << true;
    QTest::newRow("lblRegion") << "lblRegion"
                               << "frmQuestions"
                               << "Выберите регион" << Px(32, 82, 88, 13) << true;
    QTest::newRow("chkNdfl") << "chkNdfl"
                             << "frmQuestions"
                             << "есть 2НДФЛ" << Px(38, 200, 119, 13) << true;
}

void MainWindowTest::controls() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QString, caption);
    QFETCH(QRect, part);
    QFETCH(bool, enabled);

    Fixture f;
    auto* widget = f.window->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->isEnabled(), enabled);
    QCOMPARE(widget->pos(), part.topLeft());

    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->size(), part.size());
    } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
        QCOMPARE(frame->title(), caption);
        QCOMPARE(frame->size(), part.size());
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QCOMPARE(combo->currentText(), caption);
        QCOMPARE(combo->currentIndex(), -1);
        QVERIFY(combo->isEditable());
        QCOMPARE(combo->insertPolicy(), QComboBox::NoInsert);
        QVERIFY(!combo->completer());
        QCOMPARE(combo->size(), part.size());
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->size(), label->sizeHint());  // sized to its caption
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        QCOMPARE(check->text(), caption);
        QVERIFY(!check->isChecked());
        QVERIFY(!check->isTristate());
        // The default font is taller than the given height: the box grows downward only.
        QCOMPARE(check->width(), part.width());
        QCOMPARE(check->height(), qMax(part.height(), check->sizeHint().height()));
    } else {
        QFAIL("unexpected kind of control");
    }
}

void MainWindowTest::startUpState() {
    Fixture f;
    // Resolved before the window is shown; with no settings.ini, the default beside the program.
    QVERIFY(!f.window->isVisible());
    const QString folder = QCoreApplication::applicationDirPath();
    if (QFile::exists(folder + QStringLiteral("/settings.ini")))
        QVERIFY(!f.catalogue.DatabasePath.isEmpty());
    else
        QCOMPARE(f.catalogue.DatabasePath, folder + QStringLiteral("/datalists.xls"));
    QVERIFY(f.catalogue.Banks.isEmpty());

    auto* age = f.child<QComboBox>("cmbAge");
    QCOMPARE(age->count(), 150);
    for (int k = 0; k < 150; ++k) QCOMPARE(age->itemText(k), QString::number(k + 1));
    QCOMPARE(age->itemText(0), QStringLiteral("1"));
    QCOMPARE(age->itemText(149), QStringLiteral("150"));
    QCOMPARE(age->currentIndex(), -1);
    QCOMPARE(age->currentText(), QStringLiteral("Возраст"));

    QCOMPARE(f.child<QComboBox>("cmbRegion")->count(), 0);
    auto* banks = f.child<QComboBox>("cmbBanks");
    QCOMPARE(banks->count(), 0);
    QVERIFY(!banks->isEnabled());
    QVERIFY(f.shown.empty());
}

void MainWindowTest::picturesAreBaselineJfifJpegs_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("resource");
    QTest::addColumn<int>("side");
    QTest::newRow("cmdLoad") << "cmdLoad"
                             << ":/load_data.jpg" << 50;
    QTest::newRow("cmdDoCheck") << "cmdDoCheck"
                                << ":/do_check.jpg" << 128;
}

void MainWindowTest::picturesAreBaselineJfifJpegs() {
    QFETCH(QString, button);
    QFETCH(QString, resource);
    QFETCH(int, side);

    Fixture f;
    auto* picture = f.window->findChild<PictureButton*>(button);
    QVERIFY(picture);
    QCOMPARE(picture->picture().size(), QSize(side, side));

    QFile file(resource);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray jpeg = file.readAll();
    const auto byte = [&](qsizetype i) { return quint8(jpeg.at(i)); };
    QCOMPARE(jpeg.left(4), QByteArray("\xFF\xD8\xFF\xE0", 4));  // SOI, then APP0
    QCOMPARE(jpeg.mid(6, 5), QByteArray("JFIF\0", 5));
    QCOMPARE(byte(11), 1);  // version 1.1
    QCOMPARE(byte(12), 1);
    QCOMPARE(byte(13), 1);  // density in dots per inch
    QCOMPARE((byte(14) << 8) | byte(15), 96);
    QCOMPARE((byte(16) << 8) | byte(17), 96);
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));  // baseline frame
    QVERIFY(sof > 0);
    QVERIFY(!jpeg.contains(QByteArray("\xFF\xC2", 2)));  // never progressive
    QCOMPARE(byte(sof + 4), 8);                          // 8-bit samples
    QCOMPARE((byte(sof + 5) << 8) | byte(sof + 6), side);
    QCOMPARE((byte(sof + 7) << 8) | byte(sof + 8), side);
    QCOMPARE(byte(sof + 9), 3);  // three components
}

void MainWindowTest::noCaptionClipped() {
    Fixture f;
    const auto buttons = f.window->findChildren<PictureButton*>();
    QCOMPARE(buttons.size(), 2);
    for (auto* button : buttons) {
        QVERIFY2(button->contentFits(), qPrintable(button->objectName()));
    }
    // Under the default font the load caption is wider than its button and takes two lines.
    auto* load = f.child<PictureButton>("cmdLoad");
    const int line = load->fontMetrics().height();
    if (load->fontMetrics().horizontalAdvance(load->text()) > load->width() - 8) {
        QCOMPARE(load->contentSize().height(), 50 + 2 + 2 * line);
    }
    for (const char* name : {"lblAge", "lblRegion", "chkNdfl"}) {
        auto* widget = f.child<QWidget>(name);
        QVERIFY2(widget->width() >= widget->sizeHint().width(), name);
        QVERIFY2(widget->height() >= widget->sizeHint().height(), name);
    }
    for (auto* combo : f.window->findChildren<QComboBox*>()) {
        QVERIFY2(combo->lineEdit()->height() >= combo->fontMetrics().height(),
                 qPrintable(combo->objectName()));
    }
    // Every control lies inside its parent.
    for (const char* name : kControls) {
        auto* widget = f.child<QWidget>(name);
        QVERIFY2(widget->parentWidget()->rect().contains(widget->geometry()), name);
    }
}

void MainWindowTest::tabOrderAndInitialFocus() {
    Fixture f;
    QVERIFY(f.showActive());
    QCOMPARE(QApplication::focusWidget(), f.child<QWidget>("cmdLoad"));

    const char* order[] = {"cmdDoCheck", "cmbRegion", "cmbAge", "chkNdfl", "cmdLoad"};
    for (const char* name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        // An editable combo box may hand the focus to its edit field.
        while (focus && focus->objectName().isEmpty()) focus = focus->parentWidget();
        QVERIFY2(focus && focus->objectName() == QLatin1String(name), name);
    }
    auto* banks = f.child<QComboBox>("cmbBanks");
    QVERIFY(!banks->isEnabled());
    banks->showPopup();
    QVERIFY(!banks->view()->isVisible());
}

void MainWindowTest::resizingMovesNothing() {
    Fixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QList<QRect> before;
    for (const char* name : kControls) before << f.child<QWidget>(name)->geometry();
    f.window->resize(1200, 900);
    QTRY_COMPARE(f.window->size(), QSize(1200, 900));
    for (int i = 0; i < int(std::size(kControls)); ++i) {
        QCOMPARE(f.child<QWidget>(kControls[i])->geometry(), before[i]);
    }
}

void MainWindowTest::noSmallerThanDesigned() {
    Fixture f;
    QCOMPARE(f.window->minimumSize(), QSize(529, 281));
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.window->resize(200, 100);
    QCoreApplication::processEvents();
    QCOMPARE(f.window->size(), QSize(529, 281));
    // Both buttons stay whole inside the window.
    for (const char* name : {"cmdLoad", "cmdDoCheck"}) {
        QVERIFY2(f.window->rect().contains(f.child<QWidget>(name)->geometry()), name);
    }
}

void MainWindowTest::focusFrameOnLoadButtonAtOpen() {
    Fixture f;
    QVERIFY(f.showActive());
    auto* load = f.child<QWidget>("cmdLoad");
    QCOMPARE(QApplication::focusWidget(), load);
    const QImage focused = load->grab().toImage();
    f.child<QWidget>("cmdDoCheck")->setFocus();
    const QImage unfocused = load->grab().toImage();
    QVERIFY2(focused != unfocused, "no focus frame drawn on cmdLoad");
}

void MainWindowTest::typedTextSelectsNothing() {
    Fixture f;
    QVERIFY(f.showActive());
    auto* age = f.child<QComboBox>("cmbAge");
    // Neither Return nor the keypad's Enter selects, nor is anything inserted.
    age->setFocus();
    age->lineEdit()->selectAll();
    QTest::keyClicks(age, QStringLiteral("30"));
    QCOMPARE(age->currentText(), QStringLiteral("30"));
    QCOMPARE(age->currentIndex(), -1);
    QTest::keyClick(age, Qt::Key_Return);
    QCOMPARE(age->currentIndex(), -1);
    QTest::keyClick(age, Qt::Key_Enter);
    QCOMPARE(age->currentIndex(), -1);
    QCOMPARE(age->count(), 150);

    // Leaving the field selects the item the text is, blanks around it aside; anything else
    // stays as typed, selecting nothing.
    const struct {
        const char* typed;
        int index;
    } cases[] = {{"30", 29}, {" 150 ", 149}, {"1", 0},       {"030", -1}, {"151", -1},
                 {"0", -1},  {"3 0", -1},    {"thirty", -1}, {"", -1}};
    for (const auto& c : cases) {
        age->setCurrentIndex(-1);
        age->setFocus();
        age->lineEdit()->selectAll();
        QTest::keyClicks(age, QString::fromUtf8(c.typed));
        f.child<QWidget>("cmdLoad")->setFocus();
        QVERIFY2(age->currentIndex() == c.index, c.typed);
        if (c.index < 0) QCOMPARE(age->currentText(), QString::fromUtf8(c.typed));
    }
}

void MainWindowTest::editingAfterPickClearsSelection() {
    Fixture f;
    QVERIFY(f.showActive());
    auto* age = f.child<QComboBox>("cmbAge");
    age->setFocus();
    QTest::keyClick(age, Qt::Key_Down);  // picks from the list
    QCOMPARE(age->currentIndex(), 0);
    age->setCurrentIndex(34);
    QCOMPARE(age->currentText(), QStringLiteral("35"));
    age->lineEdit()->end(false);
    QTest::keyClick(age, Qt::Key_Backspace);
    QCOMPARE(age->currentIndex(), -1);
    QCOMPARE(age->currentText(), QStringLiteral("3"));
    QTest::keyClicks(age, QStringLiteral("5"));
    QCOMPARE(age->currentText(), QStringLiteral("35"));
    QCOMPARE(age->currentIndex(), -1);
    QCOMPARE(age->lineEdit()->cursorPosition(), 2);
}

void MainWindowTest::messageBox_data() {
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expectedIcon");
    QTest::newRow("warning") << int(MessageIcon::Warning) << "Выберите возраст и регион"
                             << int(QMessageBox::Warning);
    QTest::newRow("information, lines and markup-like names")
        << int(MessageIcon::Information)
        << "Список банков удовлетворяющих условиям выборки:\r\n\r\n<b>Банк</b>\r\n"
        << int(QMessageBox::Information);
}

void MainWindowTest::messageBox() {
    QFETCH(int, icon);
    QFETCH(QString, text);
    QFETCH(int, expectedIcon);

    const auto box = CreateMessageBox(nullptr, MessageIcon(icon), text);
    QCOMPARE(box->windowTitle(), QStringLiteral("Велиста"));
    QCOMPARE(int(box->icon()), expectedIcon);
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->text(), text);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QVERIFY(box->textInteractionFlags() & Qt::TextSelectableByMouse);
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
}

void MainWindowTest::qtTextsInRussian() {
    InstallQtRussianTranslations();
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    QCOMPARE(QCoreApplication::translate("QWidgetTextControl", "&Copy"),
             QStringLiteral("&Копировать"));
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
