// SPDX-License-Identifier: MIT
#include "catalogue/catalogue_faults.h"

namespace velista {
namespace {

// Element `position` (1-based) of a comma-separated list, as the check splits it.
QString listElement(QStringView list, int position) {
    qsizetype start = 0;
    for (int k = 1; k < position; ++k) {
        start = list.indexOf(u',', start);
        if (start < 0) return {};
        ++start;
    }
    qsizetype stop = list.indexOf(u',', start);
    if (stop < 0) stop = list.size();
    return list.sliced(start, stop - start).toString();
}

// Walks the catalogue in the check's order; `stopAtFirst` ends the walk at the first cell that
// makes every check fail.
CatalogueFaults walk(const Catalogue& catalogue, const QLocale& locale, bool stopAtFirst) {
    CatalogueFaults faults;
    const int upper = catalogue.Banks.upperBound();
    if (TooManyBanks(upper)) {
        faults.failing.push_back(
            {CatalogueFault::TooManyBanks, kMaxIndex16, BankRow(kMaxIndex16), QChar(), 0, {}});
        if (stopAtFirst) return faults;
    }
    PreparedConditions& prepared = catalogue.prepared;
    prepared.useReading(locale, catalogue.generation(), upper);
    const RegionBounds regions(catalogue.Regions);
    for (int i = 1; i <= upper; ++i) {
        const BankRecord& record = *catalogue.Banks.elementAt(i);
        const BankFaults bank = FaultsOfBank(prepared.bank(i, record), regions);
        if (!stopAtFirst) {
            if (bank.minAgeNotANumber)
                faults.ageLimits.push_back(
                    {i, BankRow(i), kMinAgeColumn, record.MinAge.toString()});
            if (bank.maxAgeNotANumber)
                faults.ageLimits.push_back(
                    {i, BankRow(i), kMaxAgeColumn, record.MaxAge.toString()});
        }
        if (bank.regionList != CatalogueFault::None) {
            faults.failing.push_back({bank.regionList, i, BankRow(i), kRegionIdsColumn,
                                      bank.element, listElement(record.RegionIds, bank.element)});
            if (stopAtFirst) return faults;
        }
    }
    return faults;
}

}  // namespace

BankFaults FaultsOfBank(const PreparedConditions::Bank& bank, const RegionBounds& regions) {
    BankFaults faults;
    faults.minAgeNotANumber = !bank.minAge;
    faults.maxAgeNotANumber = !bank.maxAge;
    faults.regionList = bank.regionListFault(regions);
    faults.element = bank.faultElement(regions);
    return faults;
}

QString CellFaultPlace(const CellFault& cell) {
    if (cell.column.isNull()) return QStringLiteral("banks");
    return QStringLiteral("banks!%1%2").arg(QString(cell.column)).arg(cell.row);
}

CatalogueFaults FindCatalogueFaults(const Catalogue& catalogue, const QLocale& locale) {
    return walk(catalogue, locale, false);
}

std::optional<CellFault> FirstCellFault(const Catalogue& catalogue, const QLocale& locale) {
    CatalogueFaults faults = walk(catalogue, locale, true);
    if (faults.failing.empty()) return std::nullopt;
    return std::move(faults.failing.front());
}

}  // namespace velista
