#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "sources/base/regular_file.h"
#include "sources/workbook/workbook.h"

namespace velista {

// Reads the file at `path` and opens it by its content, whatever its extension. Only regular
// files are opened, read-only, up to limits::kMaxFileBytes. A file that changes while it is
// read (rewritten in place or replaced under its name), or that fails to open and has changed
// since, is read again, twice at most; then WorkbookChanged.
Result<std::unique_ptr<Workbook>> OpenWorkbook(const QString& path, CellWindow window = {});

struct OpenOptions {
    CellWindow window;
    // Set, when the workbook opens, to the file as it was read: what a later look at the file
    // compares with to tell whether it has changed since.
    FileVersion* version = nullptr;
};

// OpenWorkbook with these options.
Result<std::unique_ptr<Workbook>> OpenSettledWorkbook(const QString& path,
                                                      const OpenOptions& options);

// The same for bytes already in memory; `fileName` names the file in error descriptions.
Result<std::unique_ptr<Workbook>> OpenWorkbookBytes(QByteArray bytes, const QString& fileName,
                                                    CellWindow window = {});

}  // namespace velista
