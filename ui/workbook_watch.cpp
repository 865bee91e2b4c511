// SPDX-License-Identifier: MIT
#include "ui/workbook_watch.h"

#include <QFile>

namespace velista {

WorkbookSinceLoad CompareWithLoaded(const QString& path, const FileVersion& loaded) {
    const std::optional<FileVersion> now = CurrentFileVersion(QFile::encodeName(path));
    if (!now) return WorkbookSinceLoad::Unreachable;
    return *now == loaded ? WorkbookSinceLoad::Unchanged : WorkbookSinceLoad::Changed;
}

}  // namespace velista
