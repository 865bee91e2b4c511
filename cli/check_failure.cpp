// SPDX-License-Identifier: MIT
#include "cli/check_failure.h"

#include <QCoreApplication>

#include "cli/terminal_text.h"
#include "commands/commands.h"
#include "commands/messages.h"

namespace velista::cli {
namespace {

QString candidateList(const RegionLookup& lookup, const IndexTable<QString>& regions) {
    QStringList items;
    for (const int r : lookup.candidates)
        items << QStringLiteral("%1 %2").arg(r).arg(Quoted(*regions.elementAt(r)));
    return items.join(QStringLiteral(", "));
}

}  // namespace

QString FailingCellReason(CheckFault fault) {
    QString text =
        messages::FaultReason(fault) + QStringLiteral(": ") + messages::EveryCheckFails() + u'.';
    text[0] = text[0].toUpper();
    return text;
}

QString CellPlace(const CellFault& cell) {
    if (cell.column.isNull()) return QStringLiteral("banks");
    return QStringLiteral("banks!%1%2").arg(QString(cell.column)).arg(cell.row);
}

QString CheckFailedText(const CellFault& cell) {
    QString place = CellPlace(cell);
    // The element itself, unless the fault is the list's length or the sheet's.
    if (cell.fault != CheckFault::TooManyBanks && cell.fault != CheckFault::TooManyElements)
        place += u' ' + Quoted(cell.text);
    return QCoreApplication::translate("CommandLine", "the check fails for every client: %1: %2")
        .arg(place, FailingCellReason(cell.fault));
}

QString RegionLookupText(const RegionLookup& lookup, QStringView field,
                         const IndexTable<QString>& regions) {
    switch (lookup.kind) {
        case RegionLookup::Kind::Found:
            return {};
        case RegionLookup::Kind::Empty:
            return QCoreApplication::translate("CommandLine", "no region given");
        case RegionLookup::Kind::NoSuchNumber:
            if (regions.upperBound() < 1)
                return QCoreApplication::translate("CommandLine",
                                                   "region %1: the regions sheet holds no region")
                    .arg(lookup.number);
            return QCoreApplication::translate("CommandLine",
                                               "region %1 is no row of the regions sheet (1 to %2)")
                .arg(lookup.number)
                .arg(regions.upperBound());
        case RegionLookup::Kind::Unknown:
            if (lookup.candidates.empty())
                return QCoreApplication::translate("CommandLine", "no region is called %1")
                    .arg(Quoted(TrimmedField(field)));
            return QCoreApplication::translate("CommandLine",
                                               "no region is called %1; names that hold it: %2")
                .arg(Quoted(TrimmedField(field)), candidateList(lookup, regions));
        case RegionLookup::Kind::Ambiguous:
            return QCoreApplication::translate(
                       "CommandLine", "%1 regions are called %2, give the number of one: %3")
                .arg(lookup.candidates.size())
                .arg(Quoted(TrimmedField(field)), candidateList(lookup, regions));
    }
    return {};
}

}  // namespace velista::cli
