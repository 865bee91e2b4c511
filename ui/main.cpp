#include <QApplication>

#include "catalogue/catalogue.h"
#include "ui/main_window.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    velista::Catalogue catalogue;
    velista::MainWindow window(catalogue);
    window.show();
    return app.exec();
}
