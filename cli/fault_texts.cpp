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

QString CellFaultText(const CellFault& cell) {
    QString place = CellFaultPlace(cell);
    if (InOneElement(cell.fault)) place += u' ' + Quoted(cell.text);
    return QCoreApplication::translate("CommandLine", "the check fails for every client: %1: %2")
        .arg(place, CellFaultReason(cell.fault));
}

}  // namespace velista::cli
