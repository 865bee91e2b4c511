// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <cstdio>
#include <optional>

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

// check --batch: reads `input` (a file, "-" for standard input), loads `file` (else the
// workbook the window reads) and checks every client of it (CheckBatch to stdout). Returns the
// exit status; an input that cannot be read or a failed load is bad usage, told on stderr.
int RunBatch(const QString& input, const std::optional<QString>& file, bool json,
             Catalogue& catalogue);

}  // namespace velista::cli
