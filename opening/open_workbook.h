// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "base/regular_file.h"
#include "workbook/workbook.h"

namespace velista {

// Reads the file at `path` and opens it by its content, whatever its extension. Only regular
// files are opened, read-only, up to limits::kMaxFileBytes. A file being saved is waited for
// (SaveWait's defaults, without events): one that changes while it is read (rewritten in place
// or replaced under its name), that fails to open and has changed since, or that fails to open
// cut short a moment after it was written, is read again once it has held still; one that
// does not hold still in time gives WorkbookBeingSaved.
Result<std::unique_ptr<Workbook>> OpenWorkbook(const QString& path, CellWindow window = {});

struct OpenOptions {
    CellWindow window;
    // Set, when the workbook opens, to the file as it was read: what a later look at the file
    // compares with to tell whether it has changed since.
    FileVersion* version = nullptr;
    SaveWait wait;
};

// OpenWorkbook with these options.
Result<std::unique_ptr<Workbook>> OpenSettledWorkbook(const QString& path,
                                                      const OpenOptions& options);

// The same for bytes already in memory; `fileName` names the file in error descriptions.
Result<std::unique_ptr<Workbook>> OpenWorkbookBytes(QByteArray bytes, const QString& fileName,
                                                    CellWindow window = {});

}  // namespace velista
