// SPDX-License-Identifier: MIT
#include "ui/explanation_window.h"

#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "commands/messages.h"

namespace velista {
namespace {

QString quoted(const QString& text) {
    return u'«' + OnOneLine(text) + u'»';
}

}  // namespace

ExplanationModel::ExplanationModel(const Catalogue& catalogue, const CheckClient& client,
                                   const QLocale& locale, QObject* parent)
    : QAbstractTableModel(parent),
      m_catalogue(catalogue),
      m_client(client),
      m_explanation(
          ExplainCheck(catalogue, client.age, client.regionNumber, client.hasNdfl, locale)) {}

int ExplanationModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_explanation.banks.size());
}

int ExplanationModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ExplanationModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int row = index.row();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
            case NameColumn:
                return OnOneLine(m_catalogue.Banks.elementAt(row + 1)->Name.toString());
            case AnswerColumn:
                return accepted(row) ? messages::BankAccepts() : messages::BankRefuses();
            case ReasonsColumn:
                return reasons(row).join(QStringLiteral("; "));
            default:
                return {};
        }
    }
    // The raw name, for the filter: a line break in it is matched as typed, not as "↵".
    if (role == Qt::UserRole && index.column() == NameColumn)
        return m_catalogue.Banks.elementAt(row + 1)->Name.toString();
    return {};
}

QVariant ExplanationModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    switch (section) {
        case NameColumn:
            return QStringLiteral("Банк");
        case AnswerColumn:
            return QStringLiteral("Ответ");
        case ReasonsColumn:
            return QStringLiteral("Почему нет");
        default:
            return {};
    }
}

int ExplanationModel::acceptedCount() const {
    int count = 0;
    for (int row = 0; row < rowCount(); ++row) count += accepted(row) ? 1 : 0;
    return count;
}

QStringList ExplanationModel::reasons(int row) const {
    const BankRecord& bank = *m_catalogue.Banks.elementAt(row + 1);
    const BankVerdict& verdict = m_explanation.banks[std::size_t(row)];
    QStringList reasons;
    if (verdict.ageLimitNotNumber) {
        reasons << messages::AgeLimitNotNumberReason(quoted(bank.MinAge.toString()),
                                                     quoted(bank.MaxAge.toString()));
    }
    if (verdict.ageOutside) {
        reasons << messages::AgeOutsideReason(m_client.age, OnOneLine(bank.MinAge.toString()),
                                              OnOneLine(bank.MaxAge.toString()));
    }
    if (verdict.regionMissing) {
        reasons << messages::RegionMissingReason(m_client.regionNumber,
                                                 quoted(bank.RegionIds.toString()));
    }
    if (verdict.needsNdfl) reasons << messages::NeedsNdflReason();
    if (m_explanation.fault)
        reasons << messages::CheckFailsReason(CellFaultPlace(*m_explanation.fault));
    return reasons;
}

QString ExplanationModel::line(int row) const {
    QString text = QStringLiteral("Банк %1 %2: ")
                       .arg(row + 1)
                       .arg(quoted(m_catalogue.Banks.elementAt(row + 1)->Name.toString()));
    if (accepted(row)) return text + messages::BankAccepts();
    return text + messages::BankRefuses() + QStringLiteral(": ") +
           reasons(row).join(QStringLiteral("; "));
}

QString ExplanationModel::failureText() const {
    if (!m_explanation.fault) return {};
    const CellFault& cell = *m_explanation.fault;
    QString place = CellFaultPlace(cell);
    if (InOneElement(cell.fault)) place += u' ' + quoted(cell.text);
    return messages::CheckFailsForEveryClient(place, cell.fault);
}

ExplanationWindow::ExplanationWindow(const Catalogue& catalogue, const CheckClient& client,
                                     QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmWhyNot"));
    setWindowTitle(messages::WhyNotOthers());
    setWindowModality(Qt::ApplicationModal);
    setSizeGripEnabled(true);

    m_model = new ExplanationModel(catalogue, client, QLocale(), this);

    const QString* region = catalogue.Regions.elementAt(client.regionNumber);
    m_summary = new QLabel(
        messages::ExplanationSummary(client.age, OnOneLine(region ? *region : QString()),
                                     client.hasNdfl, m_model->acceptedCount(), m_model->rowCount()),
        this);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* failure = new QLabel(m_model->failureText(), this);
    failure->setObjectName(QStringLiteral("failure"));
    failure->setTextFormat(Qt::PlainText);
    failure->setWordWrap(true);
    failure->setVisible(!failure->text().isEmpty());

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("filter"));
    m_filter->setPlaceholderText(QStringLiteral("Часть названия банка"));
    m_filter->setClearButtonEnabled(true);

    m_shown = new QSortFilterProxyModel(this);
    m_shown->setSourceModel(m_model);
    m_shown->setFilterKeyColumn(ExplanationModel::NameColumn);
    m_shown->setFilterRole(Qt::UserRole);
    m_shown->setFilterCaseSensitivity(Qt::CaseInsensitive);
    connect(m_filter, &QLineEdit::textChanged, m_shown,
            &QSortFilterProxyModel::setFilterFixedString);

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("banks"));
    m_view->setModel(m_shown);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->setCornerButtonEnabled(false);
    // Rows of one height, none measured: the view stays instant over 32,765 banks.
    QHeaderView* rows = m_view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* columns = m_view->horizontalHeader();
    columns->setStretchLastSection(true);
    columns->resizeSection(ExplanationModel::NameColumn, fontMetrics().averageCharWidth() * 32);
    columns->resizeSection(ExplanationModel::AnswerColumn,
                           fontMetrics().horizontalAdvance(messages::BankRefuses()) + 24);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* copyAll =
        buttons->addButton(QStringLiteral("Копировать всё"), QDialogButtonBox::ActionRole);
    copyAll->setObjectName(QStringLiteral("copyAll"));
    copyAll->setAutoDefault(false);
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    connect(copyAll, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(textOfAllShown()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Ctrl+C in the list copies rows; in the filter field, its text as ever.
    auto* copy = new QAction(this);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(textToCopy()); });
    m_view->addAction(copy);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(failure);
    layout->addWidget(m_filter);
    layout->addWidget(m_view, 1);
    layout->addWidget(buttons);

    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    resize(QSize(820, 520).boundedTo(area.size() - QSize(16, 40)));
    m_filter->setFocus();
}

QString ExplanationWindow::textOf(const QList<int>& rows) const {
    QString text;
    const QString failure = m_model->failureText();
    if (!failure.isEmpty()) text += failure + messages::LineBreak();
    for (const int row : rows) text += m_model->line(row) + messages::LineBreak();
    return text;
}

QString ExplanationWindow::textOfAllShown() const {
    QList<int> rows;
    rows.reserve(m_shown->rowCount());
    for (int r = 0; r < m_shown->rowCount(); ++r)
        rows << m_shown->mapToSource(m_shown->index(r, 0)).row();
    return textOf(rows);
}

QString ExplanationWindow::textToCopy() const {
    const QModelIndexList selected = m_view->selectionModel()->selectedRows();
    if (selected.isEmpty()) return textOfAllShown();
    QList<int> rows;
    rows.reserve(selected.size());
    for (const QModelIndex& index : selected) rows << m_shown->mapToSource(index).row();
    std::sort(rows.begin(), rows.end());
    return textOf(rows);
}

}  // namespace velista
