// SPDX-License-Identifier: MIT
#include "ui/list_message_box.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <algorithm>

#include "commands/messages.h"

namespace velista {
namespace {

// What the window system adds around a box (title bar, borders) where the parent's frame does
// not tell: room kept free of the available area, so the whole box stays on the screen.
constexpr int kFrameWidthAllowance = 16;
constexpr int kFrameHeightAllowance = 40;
// The list's width follows its widest line among the first ones; later lines scroll sideways.
constexpr int kMeasuredLines = 500;
// However long, the list shows this many lines at most when the screen has room for them.
constexpr int kMostRowsShown = 40;
constexpr int kLeastListWidth = 240;

QRect AvailableArea(const QWidget* parent) {
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

QSize FrameAllowance(const QWidget* parent) {
    QSize frame(kFrameWidthAllowance, kFrameHeightAllowance);
    if (parent && parent->window()->isVisible()) {
        const QWidget* top = parent->window();
        const QSize measured = top->frameGeometry().size() - top->geometry().size();
        frame = frame.expandedTo(measured);
    }
    return frame;
}

QString ShownLines(const QStringList& lines) {
    QString text;
    qsizetype size = 0;
    for (const QString& line : lines) size += line.size() + 1;
    text.reserve(size);
    for (qsizetype k = 0; k < lines.size(); ++k) {
        if (k > 0) text += u'\n';
        text += OnOneLine(lines[k]);
    }
    return text;
}

}  // namespace

MessageList::MessageList(const ListMessage& message, QWidget* parent)
    : QPlainTextEdit(parent), m_message(message.text) {
    setObjectName(QStringLiteral("messageList"));
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    setPlainText(ShownLines(message.lines));

    const QFontMetrics metrics = fontMetrics();
    int widest = metrics.horizontalAdvance(message.heading);
    for (QTextBlock block = document()->firstBlock();
         block.isValid() && block.blockNumber() < kMeasuredLines; block = block.next())
        widest = std::max(widest, metrics.horizontalAdvance(block.text()));
    const int margins = 2 * frameWidth() + 2 * int(document()->documentMargin());
    const int rows = std::clamp<int>(int(message.lines.size()), 2, kMostRowsShown);
    m_wanted =
        QSize(std::max(kLeastListWidth, widest + margins + verticalScrollBar()->sizeHint().width()),
              rows * metrics.lineSpacing() + margins + horizontalScrollBar()->sizeHint().height());
}

QSize MessageList::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return {metrics.averageCharWidth() * 8, metrics.lineSpacing() * 2};
}

QString MessageList::textToCopy() const {
    const QTextCursor cursor = textCursor();
    const int end = document()->characterCount() - 1;  // without the final paragraph mark
    if (!cursor.hasSelection() || (cursor.selectionStart() == 0 && cursor.selectionEnd() >= end))
        return m_message;
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text;
}

void MessageList::copyToClipboard() const {
    QGuiApplication::clipboard()->setText(textToCopy());
}

void MessageList::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        copyToClipboard();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MessageList::contextMenuEvent(QContextMenuEvent* event) {
    // Qt's own menu copies with its own conversion; this one holds the two actions that
    // make sense in a read-only list, under Qt's Russian texts.
    QMenu menu(this);
    QAction* copy = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"));
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, &MessageList::copyToClipboard);
    menu.addSeparator();
    QAction* all = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"));
    all->setShortcut(QKeySequence::SelectAll);
    connect(all, &QAction::triggered, this, &QPlainTextEdit::selectAll);
    menu.exec(event->globalPos());
}

QMimeData* MessageList::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(textToCopy());
    return data;
}

ListMessageBox::ListMessageBox(const ListMessage& message, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Велиста"));
    setWindowModality(Qt::ApplicationModal);
    setSizeGripEnabled(true);

    // The icon a message box of that kind shows, at its size.
    const QStyle::StandardPixmap iconKind = message.icon == MessageIcon::Information
                                                ? QStyle::SP_MessageBoxInformation
                                                : QStyle::SP_MessageBoxWarning;
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(style()
                        ->standardIcon(iconKind, nullptr, this)
                        .pixmap(QSize(iconSize, iconSize), devicePixelRatio()));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    m_heading = new QLabel(message.heading, this);
    m_heading->setObjectName(QStringLiteral("heading"));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setWordWrap(true);

    m_list = new MessageList(message, this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    if (message.explain) {
        m_whyNot = buttons->addButton(messages::WhyNotOthers(), QDialogButtonBox::ActionRole);
        m_whyNot->setObjectName(QStringLiteral("whyNot"));
        m_whyNot->setAutoDefault(false);
        connect(m_whyNot, &QPushButton::clicked, this, [this] {
            m_explanationAsked = true;
            accept();
        });
    }

    // Ctrl+A and Ctrl+C work wherever the focus is in the box, as in the list itself.
    auto* selectAll = new QAction(this);
    selectAll->setShortcut(QKeySequence::SelectAll);
    connect(selectAll, &QAction::triggered, m_list, &QPlainTextEdit::selectAll);
    auto* copy = new QAction(this);
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, m_list, &MessageList::copyToClipboard);
    addActions({selectAll, copy});

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 2, 1);
    layout->addWidget(m_heading, 0, 1);
    layout->addWidget(m_list, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(1, 1);

    // The size that shows the list whole where the screen allows, and never more than the
    // screen's available area less the window system's frame.
    const QRect area = AvailableArea(parent);
    const QSize frame = FrameAllowance(parent);
    const QSize most(std::max(1, area.width() - frame.width()),
                     std::max(1, area.height() - frame.height()));
    setMaximumSize(most);

    // A name wider than most of the screen scrolls sideways rather than widen the box further.
    QSize preferred = sizeHint();
    preferred.setWidth(
        std::min(preferred.width(), std::max(minimumSizeHint().width(), area.width() * 2 / 3)));
    resize(preferred.boundedTo(most));
    m_ok->setFocus();
}

}  // namespace velista
