// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

namespace velista::bench {

// Shown and painted once: the expose handled and the first frame flushed.
inline void ShowAndPaint(QWidget& widget) {
    widget.show();
    for (int i = 0; i < 100 && !(widget.windowHandle() && widget.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents();
    widget.repaint();
    QCoreApplication::processEvents();
}

}  // namespace velista::bench
