// SPDX-License-Identifier: MIT
#include "cli/fault_texts.h"

#include <QCoreApplication>

#include "cli/terminal_text.h"
#include "commands/messages.h"

namespace velista::cli {

QString CellFaultReason(CatalogueFault fault) {
    return messages::ReasonSentence(messages::FaultReason(fault), messages::EveryCheckFails());
}

QString AgeLimitFaultReason(QChar column) {
    return messages::ReasonSentence(
        column == kMinAgeColumn ? messages::MinAgeReason() : messages::MaxAgeReason(),
        messages::BankNeverMatches());
}

QString CellFaultPlace(const CellFault& cell) {
    if (cell.column.isNull()) return QStringLiteral("banks");
    return QStringLiteral("banks!%1%2").arg(QString(cell.column)).arg(cell.row);
}

QString CellFaultText(const CellFault& cell) {
    QString place = CellFaultPlace(cell);
    // The element itself, unless the fault is the list's length or the sheet's.
    if (cell.fault != CatalogueFault::TooManyBanks && cell.fault != CatalogueFault::TooManyElements)
        place += u' ' + Quoted(cell.text);
    return QCoreApplication::translate("CommandLine", "the check fails for every client: %1: %2")
        .arg(place, CellFaultReason(cell.fault));
}

}  // namespace velista::cli
