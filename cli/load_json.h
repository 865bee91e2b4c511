// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdio>

#include "base/read_error.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_faults.h"

namespace velista::cli {

// What `load --json` reports besides the tables.
struct LoadReport {
    bool loaded = false;
    ReadError error;         // when not loaded
    QString message;         // the message the window would show
    CatalogueFaults faults;  // when loaded: what the load found at fault
};

// Writes the load's outcome to `out` as one line of compact JSON: the bytes QJsonDocument
// gives for the same object (keys in order, the same escapes), built as they are written.
// A maximal workbook gives some 15 MB, which a QJsonObject tree would hold several times.
void WriteLoadJson(std::FILE* out, const Catalogue& catalogue, const LoadReport& report);

}  // namespace velista::cli
