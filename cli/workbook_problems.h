#pragma once

#include <QLocale>
#include <QString>
#include <vector>

#include "catalogue/catalogue.h"

namespace velista::cli {

// A cell of the banks sheet that makes every check fail, or keeps its bank from ever
// matching: what the operator has to fix.
struct WorkbookProblem {
    int row = 0;     // row of the banks sheet
    QChar column;    // 'C', 'D' or 'E'
    QString text;    // the age cell, or the one element of the region list
    QString reason;  // a short Russian sentence
};

// Every such cell of the loaded banks, in row order, then column order, then element order.
// Numbers are read in `locale`, as the check reads them.
std::vector<WorkbookProblem> FindWorkbookProblems(const Catalogue& catalogue,
                                                  const QLocale& locale = QLocale());

}  // namespace velista::cli
