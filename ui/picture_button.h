// SPDX-License-Identifier: MIT
#pragma once

#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionButton>

namespace velista {

// A push button that shows its picture centred above its caption. A caption wider than the
// button wraps at word boundaries onto further lines, centred under the picture.
class PictureButton : public QPushButton {
    Q_OBJECT

public:
    PictureButton(const QPixmap& picture, const QString& caption, QWidget* parent = nullptr);

    const QPixmap& picture() const { return m_picture; }

    // The space the picture and the wrapped caption take inside the bevel, and whether it
    // fits there at the button's present size (nothing clipped).
    QSize contentSize() const;
    bool contentFits() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect contentsRect(const QStyleOptionButton& option) const;
    QRect captionBounds(int width) const;

    QPixmap m_picture;
};

}  // namespace velista
