// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <QStringView>
#include <QtGlobal>
#include <cstdio>

#include "catalogue/catalogue.h"

namespace velista::cli {

struct BatchSummary {
    qsizetype rows = 0;       // clients read, the header not counted
    qsizetype refused = 0;    // rows answered with an error
    bool checksFail = false;  // a cell of the workbook makes every check fail
};

// Checks every client of `text` (CSV or TSV: age, region number or name, 2-NDFL flag) against
// `catalogue`, whose banks are loaded, and writes one row per client to `out`: CSV under a
// header line (row,banks,names,error,text), or with `json` one JSON object a line. A row's
// number is the input line it starts on. A bad row never stops the run; when the check fails
// as a whole every row is refused with checkFailed. Throws OutputFailed (terminal_text.h) at
// the first write to `out` that fails.
BatchSummary CheckBatch(const Catalogue& catalogue, QStringView text, bool json, std::FILE* out,
                        const QLocale& locale = QLocale());

}  // namespace velista::cli
