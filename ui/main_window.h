// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "catalogue/catalogue.h"
#include "commands/commands.h"
#include "ui/event_pacer.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QMessageBox;
class QPushButton;

namespace velista {

class ListComboBox;
class PictureButton;

// Shows one message to the user and returns once it has been closed; a message without lines
// is its text alone. Tests replace the message box with a recorder.
using MessagePresenter = std::function<void(QWidget* parent, const ListMessage& message)>;
// Asks a question with «Да», the default, and «Нет»; true for «Да».
using QuestionPresenter = std::function<bool(QWidget* parent, const QString& question)>;

// The message box of both commands: caption "Велиста", OK only, the text selectable.
std::unique_ptr<QMessageBox> CreateMessageBox(QWidget* parent, MessageIcon icon,
                                              const QString& text);
// The presenter the program uses, modal: the message box above, or for a message with lines
// the list message box (ui/list_message_box.h).
// A message that can be explained gets «Почему не другие?» beside OK and, when it is pressed,
// the explanation once the box has closed.
void ShowMessageBox(QWidget* parent, const ListMessage& message);
// The question box the program uses, modal, caption "Велиста"; Return answers «Да».
bool AskYesNo(QWidget* parent, const QString& question);
// That button, added to a message box whose OK stays the default.
QPushButton* AddWhyNotButton(QMessageBox& box);

// Sets the wait pointer for as long as it lives.
class WaitPointer {
public:
    WaitPointer();
    ~WaitPointer();
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

// The one window. Construction builds the controls and runs the start-up step: the workbook
// path is resolved and the age list filled before the window is first shown.
class MainWindow : public QWidget, private CommandView {
public:
    explicit MainWindow(Catalogue& catalogue, MessagePresenter presenter = ShowMessageBox,
                        QuestionPresenter asker = AskYesNo, QWidget* parent = nullptr);
    ~MainWindow() override;

    // True while a load started from this window runs; both buttons are ignored meanwhile.
    using CommandView::loadRunning;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void formLoad();
    void cmdLoadClick();
    void cmdDoCheckClick();
    // The load command, as the button runs it.
    LoadStatus runLoad();
    // Before a check: when the workbook is no longer what the last load read, says so, and
    // loads it again if the operator wants. False when the check is not to run.
    bool checkAgainstWorkbook();

    // CommandView
    void setWaitPointer(bool wait) override;
    void processPendingEvents() override;
    void workbookRead(const FileVersion& version) override;
    void clearRegions() override;
    void addRegion(const QString& name) override;
    void clearBanks() override;
    void addBank(const QString& name) override;
    void showMessage(MessageIcon icon, const QString& text) override;
    void showList(const ListMessage& message) override;

    Catalogue& m_catalogue;
    MessagePresenter m_presenter;
    QuestionPresenter m_asker;
    // The file as the last successful load read it, and as the running load read it.
    std::optional<FileVersion> m_loadedVersion;
    std::optional<FileVersion> m_readVersion;
    std::optional<WaitPointer> m_waitPointer;
    // The load's rounds of pending events.
    EventPacer m_events;
    bool m_closeRequested = false;

    PictureButton* m_cmdLoad;
    PictureButton* m_cmdDoCheck;
    QGroupBox* m_frmQuestions;
    ListComboBox* m_cmbBanks;
    ListComboBox* m_cmbRegion;
    ListComboBox* m_cmbAge;
    QLabel* m_lblAge;
    QLabel* m_lblRegion;
    QCheckBox* m_chkNdfl;
};

}  // namespace velista
