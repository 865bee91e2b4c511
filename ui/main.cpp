// SPDX-License-Identifier: MIT
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "catalogue/catalogue.h"
#include "startup/process_locale.h"
#include "startup/start_up.h"
#include "ui/main_window.h"
#include "ui/terminate.h"

namespace {

constexpr const char* kUsage =
    "Использование: velista [--help | --version]\n"
    "\n"
    "Открывает окно, в котором оператор выбирает возраст, регион и наличие справки 2-НДФЛ\n"
    "клиента и узнаёт, какие банки его принимают. Книгу с условиями банков программа\n"
    "находит по settings.ini рядом с собой (ключ database раздела [main]) или берёт\n"
    "datalists.xls рядом с собой. Без аргументов; нужен графический дисплей.\n"
    "\n"
    "  --help       показать эту справку и выйти\n"
    "  --version    показать версию и выйти\n"
    "\n"
    "Командная строка без окна: velista-cli --help.\n";

// --help and --version print and end, without a display; anything else goes to Qt.
bool Informational(int argc, char* argv[], int& status) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            status = std::fputs(kUsage, stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            status = std::printf("velista %s\n", VELISTA_VERSION) < 0 || std::fflush(stdout) != 0;
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    int status = 0;
    if (Informational(argc, argv, status)) return status;
    velista::TuneAllocatorForLoads();
    const bool terminateCaught = velista::CatchTerminate();
    velista::UseUtf8Locale();
    QApplication app(argc, argv);
    velista::InstallQtRussianTranslations();
    velista::Catalogue catalogue;
    velista::MainWindow window(catalogue);
    if (terminateCaught) velista::EndOnTerminate(window);
    window.show();
    return app.exec();
}
