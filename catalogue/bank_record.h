// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/catalogue_text.h"

namespace velista {

// One bank's conditions, each text exactly as its cell in the banks sheet displays it.
struct BankRecord {
    CatalogueText Name;
    CatalogueText MinAge;
    CatalogueText MaxAge;
    CatalogueText RegionIds;  // region numbers separated by ","
    bool NeedsNdfl = false;

    friend bool operator==(const BankRecord&, const BankRecord&) = default;
};

}  // namespace velista
