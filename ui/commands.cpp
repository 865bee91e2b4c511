#include "ui/commands.h"

namespace velista {

void RunLoadCommand(Catalogue&, CommandView&) {}

CheckOutcome RunCheckCommand(const Catalogue&, const CheckInputs&) { return {}; }

qint32 SafeUpperBound(const IndexTable<QString>& array, quint8 dimension) {
    return dimension == 1 ? array.upperBound() : 0;
}

}  // namespace velista
