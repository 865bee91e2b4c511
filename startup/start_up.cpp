// SPDX-License-Identifier: MIT
#include "startup/start_up.h"

#include <malloc.h>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace velista {

void TuneAllocatorForLoads() {
#ifdef M_MXFAST
    mallopt(M_MXFAST, 0);
#endif
}

void InstallQtRussianTranslations() {
    // The interface is Russian whatever the system locale, so Qt's own texts are too.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_ru"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

}  // namespace velista
