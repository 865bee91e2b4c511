#pragma once

#include <QWidget>

#include "catalogue/catalogue.h"

namespace velista {

class MainWindow : public QWidget {
public:
    explicit MainWindow(Catalogue& catalogue, QWidget* parent = nullptr);

private:
    Catalogue& m_catalogue;
};

}  // namespace velista
