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

void TakeHeapForOneRun() {
    constexpr int kPad = 64 << 20;
    // Large blocks (the file's bytes, an inflated part) from the heap as well, where the
    // memory a freed one leaves is used again instead of fresh pages mapped for each; the
    // heap grown and kept by the pad at once; one heap for the few threads.
    mallopt(M_MMAP_THRESHOLD, kPad);
    mallopt(M_TRIM_THRESHOLD, 2 * kPad);
    mallopt(M_TOP_PAD, kPad);
    mallopt(M_ARENA_MAX, 1);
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
