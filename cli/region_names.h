// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <vector>

#include "catalogue/index_table.h"

namespace velista::cli {

// What a region field names: a number, or a name as the regions sheet spells it.
struct RegionLookup {
    enum class Kind {
        Found,         // `number` is a row of the regions sheet
        Empty,         // the field holds nothing but blanks
        NoSuchNumber,  // digits alone, and no row of the regions sheet has that number
        Unknown,       // a name no row holds; `candidates`: rows whose names hold the field
        Ambiguous,     // a name several rows hold; `candidates`: those rows
    };
    Kind kind = Kind::Empty;
    int number = 0;
    std::vector<int> candidates;  // region numbers, ascending
};

// The names of Regions, as check, --explain and --batch all match them: composed (NFC) and
// case-folded, blanks around ignored on both sides. A field of digits alone (blanks around
// allowed) is a number, never a name.
class RegionNames {
public:
    explicit RegionNames(const IndexTable<QString>& regions);

    RegionLookup find(QStringView field) const;

    // At most this many candidates of an unknown name are given.
    static constexpr std::size_t kMaxCandidates = 10;

private:
    const IndexTable<QString>& m_regions;
    std::vector<QString> m_folded;              // each row's folded name, from region 1
    QHash<QString, std::vector<int>> m_byName;  // folded name → its rows
};

// Why a region field names no region, in one line, with the candidates of a name; empty when
// it names one.
QString RegionLookupText(const RegionLookup& lookup, QStringView field,
                         const IndexTable<QString>& regions);

// `field` without the blanks around it, for matching and for numbers.
QStringView TrimmedField(QStringView field);

// The field's digits as a number when it holds nothing but ASCII digits (at least one);
// -1 otherwise, and INT_MAX for a number past int.
int DigitsValue(QStringView digits);

}  // namespace velista::cli
