// SPDX-License-Identifier: MIT
#include "cli/region_names.h"

#include <QCoreApplication>
#include <algorithm>
#include <climits>

#include "cli/terminal_text.h"

namespace velista::cli {
namespace {

// A name as names are compared: composed (NFC), so "й" typed as "и" and a combining breve is
// "й", then case-folded, then composed again, as folding can leave a character decomposed.
QString folded(QStringView name) {
    return name.toString()
        .normalized(QString::NormalizationForm_C)
        .toCaseFolded()
        .normalized(QString::NormalizationForm_C);
}

QString candidateList(const RegionLookup& lookup, const IndexTable<QString>& regions) {
    QStringList items;
    for (const int r : lookup.candidates)
        items << QStringLiteral("%1 %2").arg(r).arg(Quoted(*regions.elementAt(r)));
    return items.join(QStringLiteral(", "));
}

}  // namespace

QStringView TrimmedField(QStringView field) {
    return field.trimmed();
}

int DigitsValue(QStringView digits) {
    if (digits.isEmpty()) return -1;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') return -1;
        value = std::min<qint64>(value * 10 + (c.unicode() - u'0'), INT_MAX);
    }
    return int(value);
}

RegionNames::RegionNames(const IndexTable<QString>& regions) : m_regions(regions) {
    m_folded.reserve(std::size_t(std::max(regions.upperBound(), 0)));
    for (int r = 1; r <= regions.upperBound(); ++r) {
        m_folded.push_back(folded(TrimmedField(*regions.elementAt(r))));
        m_byName[m_folded.back()].push_back(r);
    }
}

RegionLookup RegionNames::find(QStringView field) const {
    RegionLookup lookup;
    const QStringView text = TrimmedField(field);
    if (text.isEmpty()) return lookup;
    if (const int number = DigitsValue(text); number >= 0) {
        lookup.number = number;
        lookup.kind = number >= 1 && number <= m_regions.upperBound()
                          ? RegionLookup::Kind::Found
                          : RegionLookup::Kind::NoSuchNumber;
        return lookup;
    }
    const QString key = folded(text);
    const auto rows = m_byName.constFind(key);
    if (rows != m_byName.cend() && rows->size() == 1) {
        lookup.kind = RegionLookup::Kind::Found;
        lookup.number = rows->front();
        return lookup;
    }
    if (rows != m_byName.cend()) {
        lookup.kind = RegionLookup::Kind::Ambiguous;
        lookup.candidates = *rows;
        return lookup;
    }
    // Unknown: the names that hold the field, so a part of a name or a typo's neighbour shows.
    lookup.kind = RegionLookup::Kind::Unknown;
    for (std::size_t k = 0; k < m_folded.size() && lookup.candidates.size() < kMaxCandidates; ++k) {
        if (m_folded[k].contains(key)) lookup.candidates.push_back(int(k) + 1);
    }
    return lookup;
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
