// SPDX-License-Identifier: MIT
#include "ui/list_combo_box.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace velista {

ListComboBox::ListComboBox(const QString& initialText, QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, &ListComboBox::clearSelectionOnEdit);
    setEditText(initialText);
}

void ListComboBox::appendItem(const QString& text) {
    const int index = currentIndex();
    const QString shown = currentText();
    addItem(text);
    if (currentIndex() != index) {
        setCurrentIndex(index);
        setEditText(shown);
    }
}

// QComboBox selects the item whose text equals the field's when its line edit finishes
// editing, on Enter or when the box loses focus; here only the list selects. The box receives
// both events and hands them to the line edit itself, so the line edit's signals are held for
// just that while. Enter still goes on to the window, as the line edit leaves it unaccepted.
void ListComboBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QSignalBlocker quiet(lineEdit());
        QComboBox::keyPressEvent(event);
        return;
    }
    QComboBox::keyPressEvent(event);
}

void ListComboBox::focusOutEvent(QFocusEvent* event) {
    {
        const QSignalBlocker quiet(lineEdit());
        QComboBox::focusOutEvent(event);
    }
    // Not when the list drops down: the focus stays in the box.
    if (event->reason() != Qt::PopupFocusReason) selectTypedItem();
}

void ListComboBox::selectTypedItem() {
    if (currentIndex() != -1 || m_match == TypedMatch::None) return;
    const int item = typedItem();
    if (item >= 0) setCurrentIndex(item);
}

int ListComboBox::typedItem() const {
    const QString typed = m_match == TypedMatch::Trimmed ? currentText().trimmed() : currentText();
    if (typed.isEmpty()) return -1;
    const int exact = findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (exact >= 0 || m_match != TypedMatch::AnyCase) return exact;
    int found = -1;
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).compare(typed, Qt::CaseInsensitive) != 0) continue;
        if (found >= 0) return -1;  // two items differing in case alone: neither is meant
        found = i;
    }
    return found;
}

void ListComboBox::clearSelectionOnEdit() {
    if (currentIndex() == -1) return;
    // Dropping the selection empties the field; the user's text and cursor go back in.
    const QString typed = lineEdit()->text();
    const int cursor = lineEdit()->cursorPosition();
    setCurrentIndex(-1);
    lineEdit()->setText(typed);
    lineEdit()->setCursorPosition(cursor);
}

}  // namespace velista
