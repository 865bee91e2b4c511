// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include "base/regular_file.h"

namespace velista {

// The workbook file now against the one the last successful load read.
enum class WorkbookSinceLoad {
    Unchanged,
    Changed,      // another size, times or inode: saved again, replaced, or its rights changed
    Unreachable,  // no file under the path any more, or its folder may not be read
};

// One stat of `path`, compared as the readers compare a file they read.
WorkbookSinceLoad CompareWithLoaded(const QString& path, const FileVersion& loaded);

}  // namespace velista
