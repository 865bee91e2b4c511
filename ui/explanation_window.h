// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QLocale>
#include <QStringList>

#include "catalogue/catalogue.h"
#include "catalogue/check_explanation.h"
#include "commands/commands.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace velista {

// Every bank of the catalogue for one client, a row each: its name, whether it takes the
// client, and each reason it does not. The texts are made when a row is shown, so a catalogue
// of any size opens at once.
class ExplanationModel : public QAbstractTableModel {
public:
    enum Column { NameColumn, AnswerColumn, ReasonsColumn, ColumnCount };

    ExplanationModel(const Catalogue& catalogue, const CheckClient& client,
                     const QLocale& locale = QLocale(), QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    bool accepted(int row) const { return m_explanation.accepted(row + 1); }
    int acceptedCount() const;
    // The reasons bank row + 1 does not take the client, in the order of the check's tests.
    QStringList reasons(int row) const;
    // The row as a line of text, in the command line's words: "Банк 3 «Гамма»: подходит".
    QString line(int row) const;
    // What stops every check, in one line; empty when the check runs.
    QString failureText() const;

private:
    const Catalogue& m_catalogue;
    CheckClient m_client;
    CheckExplanation m_explanation;
};

// The window «Почему не другие?»: the list above, narrowed by a part of a name typed into the
// filter (any case), copied as the selected rows or as every row shown, one a line with CR LF.
// Esc closes it.
class ExplanationWindow : public QDialog {
public:
    ExplanationWindow(const Catalogue& catalogue, const CheckClient& client, QWidget* parent);

    QLineEdit* filter() const { return m_filter; }
    QTableView* view() const { return m_view; }
    ExplanationModel* model() const { return m_model; }

    // The selected rows, or every row shown when none is selected; the failure line first.
    QString textToCopy() const;
    // Every row shown, whatever is selected.
    QString textOfAllShown() const;

private:
    QString textOf(const QList<int>& rows) const;

    ExplanationModel* m_model;
    QSortFilterProxyModel* m_shown;
    QLineEdit* m_filter;
    QTableView* m_view;
    QLabel* m_summary;
};

}  // namespace velista
