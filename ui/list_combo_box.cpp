#include "ui/list_combo_box.h"

#include <QLineEdit>

namespace velista {

ListComboBox::ListComboBox(const QString& initialText, QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // QComboBox selects the item whose text equals the field's when editing finishes (Enter
    // or focus out); here only the list selects.
    disconnect(lineEdit(), SIGNAL(editingFinished()), this, nullptr);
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
