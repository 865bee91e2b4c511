// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

#include "catalogue/catalogue_faults.h"
#include "catalogue/index_table.h"
#include "cli/region_names.h"

namespace velista::cli {

// The reason the problems list gives a cell that makes every check fail: a Russian sentence,
// the fault and what follows from it.
QString FailingCellReason(CheckFault fault);

// Where that cell is, as the problems list names cells: "banks!E7"; "banks" for too many banks.
QString CellPlace(const CellFault& cell);

// The check failing as a whole, in one line: the cell, its element and the reason.
QString CheckFailedText(const CellFault& cell);

// Why a region field names no region, in one line, with the candidates of a name.
QString RegionLookupText(const RegionLookup& lookup, QStringView field,
                         const IndexTable<QString>& regions);

}  // namespace velista::cli
