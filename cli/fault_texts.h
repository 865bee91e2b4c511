// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QString>

#include "catalogue/catalogue_faults.h"

namespace velista::cli {

// The texts the command line gives a catalogue fault, made here alone.

// The reason of a cell that makes every check fail: a Russian sentence, the fault and what
// follows from it.
QString CellFaultReason(CatalogueFault fault);

// The reason of an age limit that is not a number, in `column` (kMinAgeColumn or
// kMaxAgeColumn): a Russian sentence, as CellFaultReason's.
QString AgeLimitFaultReason(QChar column);

// The check failing as a whole, in one line: the cell, its element and the reason.
QString CellFaultText(const CellFault& cell);

}  // namespace velista::cli
