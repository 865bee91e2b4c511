// SPDX-License-Identifier: MIT
#pragma once

#include <QComboBox>

class QFocusEvent;
class QKeyEvent;

namespace velista {

// An editable, unsorted combo box whose selection comes from its list: typed text is never
// inserted, never completed and selects nothing on Enter, and editing the text after a pick
// clears the selection, so the selected index always names the item the field shows. Text
// that is exactly one of the items, as setTypedMatch says, selects it when the focus leaves
// the field or selectTypedItem is called; any other text selects nothing.
class ListComboBox : public QComboBox {
public:
    enum class TypedMatch {
        None,     // typed text never selects
        Trimmed,  // the text without the blanks around it equals an item
        AnyCase,  // the text equals an item, ignoring case
    };

    explicit ListComboBox(const QString& initialText, QWidget* parent = nullptr);

    // Appends an item and leaves the selection and the edit field as they were (a plain
    // QComboBox selects the first item added to an empty list).
    void appendItem(const QString& text);

    void setTypedMatch(TypedMatch match) { m_match = match; }
    // With nothing selected, selects the item the typed text is; several items of the text in
    // different cases give the one of the same case, or none.
    void selectTypedItem();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void clearSelectionOnEdit();
    int typedItem() const;

    TypedMatch m_match = TypedMatch::None;
};

}  // namespace velista
