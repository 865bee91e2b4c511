#pragma once

#include <QString>

namespace velista {

// One bank's conditions, each text exactly as its cell in the banks sheet displays it.
struct BankRecord {
    QString Name;
    QString MinAge;
    QString MaxAge;
    QString RegionIds;  // region numbers separated by ","
    bool NeedsNdfl = false;

    friend bool operator==(const BankRecord&, const BankRecord&) = default;
};

}  // namespace velista
