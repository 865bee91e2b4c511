// SPDX-License-Identifier: MIT
#include "ui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>

#include "commands/messages.h"
#include "settings/database_path.h"
#include "ui/explanation_window.h"
#include "ui/list_combo_box.h"
#include "ui/list_message_box.h"
#include "ui/picture_button.h"
#include "ui/workbook_watch.h"

namespace velista {

namespace {

// Positions and sizes are given in twips; 15 twips make one device-independent pixel, which
// Qt maps to the display's pixels.
constexpr int Twips(int twips) {
    return twips / 15;
}

QRect TwipsRect(int left, int top, int width, int height) {
    return {Twips(left), Twips(top), Twips(width), Twips(height)};
}

// Where the default font needs more height than given, the control grows downward just
// enough to show its text whole; left, top and width stay.
void PlaceGrowingDown(QWidget* widget, QRect rect) {
    rect.setHeight(qMax(rect.height(), widget->sizeHint().height()));
    widget->setGeometry(rect);
}

// A label sizes itself to its caption from its top-left corner.
void PlaceAutoSized(QLabel* label, int left, int top) {
    label->move(Twips(left), Twips(top));
    label->adjustSize();
}

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    return icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::Warning;
}

}  // namespace

std::unique_ptr<QMessageBox> CreateMessageBox(QWidget* parent, MessageIcon icon,
                                              const QString& text) {
    // The caption is set here rather than through an application display name, which would
    // also be appended to the main window's title.
    auto box = std::make_unique<QMessageBox>(BoxIcon(icon), QStringLiteral("Велиста"), text,
                                             QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    // Lets the operator copy the bank names.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

void ShowMessageBox(QWidget* parent, const ListMessage& message) {
    bool explain = false;
    if (message.lines.isEmpty()) {
        const std::unique_ptr<QMessageBox> box =
            CreateMessageBox(parent, message.icon, message.text);
        QPushButton* whyNot = message.explain ? AddWhyNotButton(*box) : nullptr;
        box->exec();
        explain = whyNot && box->clickedButton() == whyNot;
    } else {
        ListMessageBox box(message, parent);
        box.exec();
        explain = box.explanationAsked();
    }
    if (explain) message.explain();
}

bool AskYesNo(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Велиста"), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    // Qt's Russian texts would say the same; set here, they hold without the translations.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    return box.exec() == QMessageBox::Yes;
}

QPushButton* AddWhyNotButton(QMessageBox& box) {
    QPushButton* whyNot = box.addButton(messages::WhyNotOthers(), QMessageBox::ActionRole);
    whyNot->setObjectName(QStringLiteral("whyNot"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    return whyNot;
}

WaitPointer::WaitPointer() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
WaitPointer::~WaitPointer() {
    QApplication::restoreOverrideCursor();
}

MainWindow::MainWindow(Catalogue& catalogue, MessagePresenter presenter, QuestionPresenter asker,
                       QWidget* parent)
    : QWidget(parent),
      m_catalogue(catalogue),
      m_presenter(std::move(presenter)),
      m_asker(std::move(asker)),
      m_events([] { QCoreApplication::processEvents(); }) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("main"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/velista_32.png"));
    icon.addFile(QStringLiteral(":/velista_64.png"));
    setWindowIcon(icon);
    resize(Twips(7935), Twips(4215));
    // Nothing moves when the window is resized, so a smaller window would only hide controls.
    setMinimumSize(size());

    m_cmdLoad = new PictureButton(QPixmap(QStringLiteral(":/load_data.jpg")),
                                  QStringLiteral("Загрузить данные"), this);
    m_cmdLoad->setObjectName(QStringLiteral("cmdLoad"));
    m_cmdLoad->setGeometry(TwipsRect(6030, 90, 1425, 1485));

    m_cmdDoCheck = new PictureButton(QPixmap(QStringLiteral(":/do_check.jpg")),
                                     QStringLiteral("проверить"), this);
    m_cmdDoCheck->setObjectName(QStringLiteral("cmdDoCheck"));
    m_cmdDoCheck->setGeometry(TwipsRect(5730, 1740, 1995, 2355));

    for (PictureButton* button : {m_cmdLoad, m_cmdDoCheck}) {
        // Neither is a default button: Return and Esc elsewhere in the window do nothing.
        // Return on the focused button presses it, as on the operators' desktops.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->installEventFilter(this);
    }

    m_frmQuestions = new QGroupBox(QStringLiteral("Выбор характеристик клиента"), this);
    m_frmQuestions->setObjectName(QStringLiteral("frmQuestions"));
    m_frmQuestions->setGeometry(TwipsRect(150, 240, 5385, 3855));

    m_cmbBanks = new ListComboBox(QStringLiteral("banks"), m_frmQuestions);
    m_cmbBanks->setObjectName(QStringLiteral("cmbBanks"));
    m_cmbBanks->setGeometry(TwipsRect(540, 2340, 2775, 315));
    m_cmbBanks->setEnabled(false);

    m_cmbRegion = new ListComboBox(QStringLiteral("Regions"), m_frmQuestions);
    m_cmbRegion->setTypedMatch(ListComboBox::TypedMatch::AnyCase);
    m_cmbRegion->setObjectName(QStringLiteral("cmbRegion"));
    m_cmbRegion->setGeometry(TwipsRect(510, 1620, 4395, 315));

    m_cmbAge = new ListComboBox(QStringLiteral("Возраст"), m_frmQuestions);
    m_cmbAge->setTypedMatch(ListComboBox::TypedMatch::Trimmed);
    m_cmbAge->setObjectName(QStringLiteral("cmbAge"));
    m_cmbAge->setGeometry(TwipsRect(510, 750, 2955, 315));

    m_lblAge = new QLabel(QStringLiteral("Выберите возраст"), m_frmQuestions);
    m_lblAge->setObjectName(QStringLiteral("lblAge"));
    PlaceAutoSized(m_lblAge, 540, 480);

    m_lblRegion = new QLabel(QStringLiteral("Выберите регион"), m_frmQuestions);
    m_lblRegion->setObjectName(QStringLiteral("lblRegion"));
    PlaceAutoSized(m_lblRegion, 480, 1230);

    m_chkNdfl = new QCheckBox(QStringLiteral("есть 2НДФЛ"), m_frmQuestions);
    m_chkNdfl->setObjectName(QStringLiteral("chkNdfl"));
    PlaceGrowingDown(m_chkNdfl, TwipsRect(570, 3000, 1785, 195));

    // The disabled bank list stays in the chain; Qt skips it as it takes no focus.
    setTabOrder(m_cmdLoad, m_cmdDoCheck);
    setTabOrder(m_cmdDoCheck, m_cmbBanks);
    setTabOrder(m_cmbBanks, m_cmbRegion);
    setTabOrder(m_cmbRegion, m_cmbAge);
    setTabOrder(m_cmbAge, m_chkNdfl);
    m_cmdLoad->setFocus();

    connect(m_cmdLoad, &QPushButton::clicked, this, &MainWindow::cmdLoadClick);
    connect(m_cmdDoCheck, &QPushButton::clicked, this, &MainWindow::cmdDoCheckClick);

    formLoad();
}

MainWindow::~MainWindow() = default;

void MainWindow::formLoad() {
    InitDatabasePath(m_catalogue);
    for (qint16 age = 1; age <= 150; ++age) m_cmbAge->appendItem(QString::number(age));
}

// The loader lets events run while it stores the rows; a click on either button that arrives then
// is ignored, so a second load never interleaves with the first and no check sees half-rebuilt
// tables. Nothing is disabled, so the focus stays where it is.
void MainWindow::cmdLoadClick() {
    if (loadRunning()) return;
    runLoad();
}

LoadStatus MainWindow::runLoad() {
    m_readVersion.reset();
    const LoadStatus status = RunLoadCommand(m_catalogue, *this).status;
    if (status == LoadStatus::Loaded) m_loadedVersion = m_readVersion;
    if (status == LoadStatus::Failed) m_loadedVersion.reset();
    m_waitPointer.reset();
    if (m_closeRequested) close();
    return status;
}

bool MainWindow::checkAgainstWorkbook() {
    if (!m_loadedVersion || !m_catalogue.banksLoaded()) return true;
    switch (CompareWithLoaded(m_catalogue.DatabasePath, *m_loadedVersion)) {
        case WorkbookSinceLoad::Unchanged:
            return true;
        case WorkbookSinceLoad::Unreachable:
            showMessage(MessageIcon::Warning,
                        messages::WorkbookUnreachable(m_catalogue.DatabasePath));
            return true;
        case WorkbookSinceLoad::Changed:
            break;
    }
    if (!m_asker(this, messages::WorkbookChangedSinceLoad())) return true;
    // The load empties the region list's selection; the check asked for is made for the
    // region of the same name in the list loaded anew, if it is still there.
    const int regionIndex = m_cmbRegion->currentIndex();
    const QString region = regionIndex >= 0 ? m_cmbRegion->itemText(regionIndex) : QString();
    if (runLoad() != LoadStatus::Loaded || m_closeRequested) return false;
    if (regionIndex >= 0) {
        const int again =
            regionIndex < m_cmbRegion->count() && m_cmbRegion->itemText(regionIndex) == region
                ? regionIndex
                : m_cmbRegion->findText(region, Qt::MatchExactly | Qt::MatchCaseSensitive);
        m_cmbRegion->setCurrentIndex(again);
    }
    return true;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == m_cmdLoad || watched == m_cmdDoCheck)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!key->isAutoRepeat()) static_cast<QPushButton*>(watched)->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::cmdDoCheckClick() {
    if (loadRunning()) return;
    // A value typed and not yet left counts as picked, as it would once the field is left.
    m_cmbAge->selectTypedItem();
    m_cmbRegion->selectTypedItem();
    if (!checkAgainstWorkbook()) return;
    const int ageIndex = m_cmbAge->currentIndex();
    const CheckInputs inputs{ageIndex, ageIndex >= 0 ? m_cmbAge->itemText(ageIndex) : QString(),
                             m_cmbRegion->currentIndex(), m_chkNdfl->isChecked()};
    const CheckOutcome outcome = RunCheckCommand(m_catalogue, inputs);
    ListMessage message = ResultMessage(outcome);
    if (outcome.client) {
        message.explain = [this, client = *outcome.client] {
            ExplanationWindow window(m_catalogue, client, this);
            window.exec();
        };
    }
    showList(message);
}

void MainWindow::showEvent(QShowEvent* event) {
    // Styles draw the focus frame only once the keyboard has moved the focus, and showing a
    // window forgets that it has; the window opens with the frame on m_cmdLoad, so keyboard
    // users see where they start.
    if (!event->spontaneous()) setAttribute(Qt::WA_KeyboardFocusChange);
    QWidget::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (loadRunning()) {
        // Closed while the loader runs inside this window's event processing: the window and
        // the application end once the loader has returned.
        m_closeRequested = true;
        event->ignore();
        return;
    }
    event->accept();
}

// The loader sets the wait pointer as a sheet's rows begin and resets it once the load is
// over: the first row runs a round at once, and the end one if any row's was passed over.
void MainWindow::setWaitPointer(bool wait) {
    if (wait) {
        if (!m_waitPointer) m_waitPointer.emplace();
        m_events.start();
    } else {
        m_events.finish();
        m_waitPointer.reset();
    }
}

void MainWindow::processPendingEvents() {
    m_events.request();
}

void MainWindow::workbookRead(const FileVersion& version) {
    m_readVersion = version;
}

// Removing the items leaves a typed or initial text in the field; the lists' own "remove all"
// empties it as well.
void MainWindow::clearRegions() {
    m_cmbRegion->clear();
    m_cmbRegion->clearEditText();
}

void MainWindow::addRegion(const QString& name) {
    m_cmbRegion->appendItem(name);
}

void MainWindow::clearBanks() {
    m_cmbBanks->clear();
    m_cmbBanks->clearEditText();
}

void MainWindow::addBank(const QString& name) {
    m_cmbBanks->appendItem(name);
}

void MainWindow::showMessage(MessageIcon icon, const QString& text) {
    // Once the window has been asked to close, the outcome of the load is not shown.
    if (m_closeRequested) return;
    m_presenter(this, ListMessage{icon, text, {}, {}, {}});
}

void MainWindow::showList(const ListMessage& message) {
    if (m_closeRequested) return;
    m_presenter(this, message);
}

}  // namespace velista
