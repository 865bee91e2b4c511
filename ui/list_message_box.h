// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QPlainTextEdit>

#include "commands/commands.h"

class QLabel;
class QMimeData;
class QPushButton;

namespace velista {

// The lines of a list message: one entry a line, never wrapped (a long one scrolls sideways),
// read-only, selectable. Copying gives the message's own text, CR LF and all, where Qt's
// text widgets would give LF.
class MessageList : public QPlainTextEdit {
public:
    MessageList(const ListMessage& message, QWidget* parent);

    // The whole message when the whole list or nothing of it is selected; otherwise the
    // selected lines as shown, with CR LF between them.
    QString textToCopy() const;
    // Puts textToCopy() on the clipboard: the copy action of the key and of the menu.
    void copyToClipboard() const;

    // Wide enough for the heading and the widest of the first lines, tall enough for all
    // lines up to a screenful; the box bounds it by the screen.
    QSize sizeHint() const override { return m_wanted; }
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Dragging and the selection clipboard carry the same text as the copy.
    QMimeData* createMimeDataFromSelection() const override;

private:
    QString m_message;
    QSize m_wanted;
};

// The message box of a message that lists things: the icon and the heading at the top, the
// list below it scrolling inside the box, OK at the bottom, the default button. The box is
// never taller or wider than the available area of its screen, so the heading and OK stay in
// view whatever the list holds.
class ListMessageBox : public QDialog {
public:
    ListMessageBox(const ListMessage& message, QWidget* parent);

    QLabel* heading() const { return m_heading; }
    MessageList* list() const { return m_list; }
    QPushButton* okButton() const { return m_ok; }
    // «Почему не другие?», for a message that can be explained; null otherwise.
    QPushButton* whyNotButton() const { return m_whyNot; }
    // Whether the box was closed by that button.
    bool explanationAsked() const { return m_explanationAsked; }

private:
    QLabel* m_heading;
    MessageList* m_list;
    QPushButton* m_ok;
    QPushButton* m_whyNot = nullptr;
    bool m_explanationAsked = false;
};

}  // namespace velista
