// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string_view>

#include "catalogue/index_table.h"

namespace velista {

// A catalogue fault is what the loaded banks hold that the operator has to fix: a cell of the
// banks sheet, or the size of that sheet, that makes every check fail while it is there (one of
// these), or an age limit that keeps its bank from ever matching (AgeLimitFault). Where each is
// found, and the parts named from it (CellFault, AgeLimitFault, CatalogueFaults):
// catalogue_faults.h.
enum class CatalogueFault {
    None,
    EmptyElement,     // an element of a region list holds nothing (a doubled, leading or trailing
                      // comma)
    NotANumber,       // an element of a region list is not a number
    NoSuchRegion,     // an element, rounded, is no index that Regions holds
    TooManyElements,  // a region list of 32,768 elements or more
    NoRegions,        // a region list holds an element while Regions holds no elements
    TooManyBanks,     // the upper bound of Banks is 32,767 or more
};

// The fault's name for scripts and tests: "emptyElement", "notANumber", "noSuchRegion",
// "tooManyElements", "noRegions", "tooManyBanks"; "" for None. Stable: scripts match on it.
constexpr std::string_view CatalogueFaultCode(CatalogueFault fault) {
    switch (fault) {
        case CatalogueFault::None:
            return "";
        case CatalogueFault::EmptyElement:
            return "emptyElement";
        case CatalogueFault::NotANumber:
            return "notANumber";
        case CatalogueFault::NoSuchRegion:
            return "noSuchRegion";
        case CatalogueFault::TooManyElements:
            return "tooManyElements";
        case CatalogueFault::NoRegions:
            return "noRegions";
        case CatalogueFault::TooManyBanks:
            return "tooManyBanks";
    }
    return "";
}

// True for a fault of one element of a region list, which a report shows by its text; false for
// a list's length and the sheet's size, which have no one element to show.
constexpr bool InOneElement(CatalogueFault fault) {
    return fault != CatalogueFault::None && fault != CatalogueFault::TooManyElements &&
           fault != CatalogueFault::TooManyBanks;
}

// Bank indexes are 16-bit: a table whose upper bound reaches the largest of them fails.
constexpr bool TooManyBanks(int upperBound) {
    return upperBound >= kMaxIndex16;
}

// Region lists are 16-bit counted as well: this many elements or more fail.
inline constexpr int kMaxRegionElements = kMaxIndex16 + 1;

// Regions as the region test sees them: which rounded element numbers name a region.
class RegionBounds {
public:
    explicit RegionBounds(const IndexTable<QString>& regions)
        : m_empty(regions.isEmpty()), m_last(regions.upperBound()) {}

    // No element can name a region while Regions holds no elements, not even 0.
    bool empty() const { return m_empty; }
    // Index 0 is held as well; NaN is not.
    bool holds(double index) const { return !m_empty && index >= 0 && index <= m_last; }

private:
    bool m_empty;
    double m_last;
};

}  // namespace velista
