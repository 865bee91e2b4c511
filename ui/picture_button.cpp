// SPDX-License-Identifier: MIT
#include "ui/picture_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <limits>

namespace velista {

namespace {

// Gap between the picture and the first line of the caption.
constexpr int kPictureGap = 2;
constexpr int kCaptionFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

}  // namespace

PictureButton::PictureButton(const QPixmap& picture, const QString& caption, QWidget* parent)
    : QPushButton(caption, parent), m_picture(picture) {}

QRect PictureButton::contentsRect(const QStyleOptionButton& option) const {
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

QRect PictureButton::captionBounds(int width) const {
    return fontMetrics().boundingRect(QRect(0, 0, width, std::numeric_limits<int>::max() / 2),
                                      kCaptionFlags, text());
}

QSize PictureButton::contentSize() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect caption = captionBounds(contentsRect(option).width());
    return {qMax(m_picture.width(), caption.width()),
            m_picture.height() + kPictureGap + caption.height()};
}

bool PictureButton::contentFits() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = contentsRect(option);
    const QSize needed = contentSize();
    return needed.width() <= contents.width() && needed.height() <= contents.height();
}

QSize PictureButton::sizeHint() const {
    // Wide enough for the picture and the longest caption word, as the caption wraps.
    int widest = m_picture.width();
    for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = qMax(widest, fontMetrics().horizontalAdvance(word));
    QStyleOptionButton option;
    initStyleOption(&option);
    const QSize inner(widest, m_picture.height() + kPictureGap + captionBounds(widest).height());
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, inner, this);
}

void PictureButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);

    // The style draws the bevel and the focus frame; the content is laid out here.
    QStyleOptionButton frame = option;
    frame.text.clear();
    frame.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, frame);

    QRect contents = contentsRect(option);
    if (option.state & (QStyle::State_Sunken | QStyle::State_On)) {
        contents.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                           style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    const QSize needed = contentSize();
    const int top = contents.top() + qMax(0, (contents.height() - needed.height()) / 2);
    const int pictureLeft = contents.left() + (contents.width() - m_picture.width()) / 2;
    painter.drawPixmap(pictureLeft, top, m_picture);

    const QRect caption(contents.left(), top + m_picture.height() + kPictureGap, contents.width(),
                        contents.bottom() - (top + m_picture.height() + kPictureGap) + 1);
    painter.drawItemText(caption, kCaptionFlags, option.palette, isEnabled(), text(),
                         QPalette::ButtonText);
}

}  // namespace velista
