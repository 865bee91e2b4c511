#include "cli/workbook_problems.h"

#include <cmath>

#include "catalogue/number_text.h"

namespace velista::cli {
namespace {

QString ageReason(QChar column) {
    return column == u'C' ? QStringLiteral(
                                "Нижняя граница возраста не число: банк не подойдёт "
                                "ни одному клиенту.")
                          : QStringLiteral(
                                "Верхняя граница возраста не число: банк не подойдёт "
                                "ни одному клиенту.");
}

// Why this element of a region list fails every check; empty when it does not.
QString regionReason(QStringView element, bool isNumber, double number,
                     const IndexTable<QString>& regions) {
    if (!isNumber) {
        if (element.trimmed().isEmpty())
            return QStringLiteral(
                "Пустой номер региона (лишняя запятая): все проверки будут "
                "заканчиваться ошибкой.");
        return QStringLiteral(
            "Номер региона не число: все проверки будут заканчиваться "
            "ошибкой.");
    }
    // As the check: rounded to the nearest whole number, halves to the even one.
    const double index = RoundToNearest(number);
    if (regions.isEmpty() || !(index >= 0 && index <= regions.upperBound()))
        return QStringLiteral(
            "Региона с таким номером нет на листе regions: все проверки "
            "будут заканчиваться ошибкой.");
    return {};
}

}  // namespace

std::vector<WorkbookProblem> FindWorkbookProblems(const Catalogue& catalogue,
                                                  const QLocale& locale) {
    std::vector<WorkbookProblem> problems;
    for (int n = 1; n <= catalogue.Banks.upperBound(); ++n) {
        const BankRecord& bank = *catalogue.Banks.elementAt(n);
        const int row = n + 1;
        for (const auto& [column, text] :
             {std::pair{QChar(u'C'), &bank.MinAge}, std::pair{QChar(u'D'), &bank.MaxAge}}) {
            if (!ReadNumber(*text, locale))
                problems.push_back({row, column, *text, ageReason(column)});
        }
        if (bank.RegionIds.isEmpty()) continue;
        ForEachListNumber(
            bank.RegionIds, locale, [&](QStringView element, bool isNumber, double number) {
                QString reason = regionReason(element, isNumber, number, catalogue.Regions);
                if (!reason.isEmpty())
                    problems.push_back({row, QChar(u'E'), element.toString(), std::move(reason)});
                return true;
            });
    }
    return problems;
}

}  // namespace velista::cli
