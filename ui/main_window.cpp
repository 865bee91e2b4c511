#include "ui/main_window.h"

namespace velista {

MainWindow::MainWindow(Catalogue& catalogue, QWidget* parent)
    : QWidget(parent), m_catalogue(catalogue) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("main"));
    resize(529, 281);
}

}  // namespace velista
