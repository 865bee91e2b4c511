// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include "catalogue/catalogue_fault.h"

// Every text the two commands show, exactly as the users know them; lines end in CR LF.
namespace velista::messages {

inline QString LoadSucceeded() {
    return QStringLiteral("Данные загружены. Можно приступать к работе");
}

inline QString LoadFailedHeading() {
    return QStringLiteral("Ошибка загрузки данных.");
}
inline QString LoadFailedDiagnostics() {
    return QStringLiteral("диагностика:");
}
inline QString LoadFailedCode() {
    return QStringLiteral("код ошибки:");
}

// The check after a load whose banks hold a cell that fails every check: that cell, as the
// load's warning names it, and what to do.
inline QString CheckStoppedByCell(const QString& cellLine) {
    return QStringLiteral(
               "Проверка не выполняется: в книге ошибка, из-за которой не проходит "
               "ни одна проверка:\r\n") +
           cellLine +
           QStringLiteral(
               "\r\nИсправьте книгу и загрузите данные снова кнопкой "
               "\"Загрузить данные\".");
}

// Also the one text of every other failure of the check.
inline QString DataNotLoaded() {
    return QStringLiteral(
        "Данные еще не были загружены, загрузите данные и повторите попытку, для этого "
        "нажмите кнопку \"Загрузить данные\"");
}
inline QString ChooseAgeAndRegion() {
    return QStringLiteral("Выберите возраст и регион");
}
inline QString NoBanksMatch() {
    return QStringLiteral("Нет банков удовлетворяющих условиям выборки");
}
inline QString MatchingBanksHeading() {
    return QStringLiteral("Список банков удовлетворяющих условиям выборки:");
}

// The warning after a load whose banks make every check fail, or hold age limits that are
// not numbers: one heading for each kind.
inline QString FailingCellsHeading() {
    return QStringLiteral(
        "Данные загружены, но в книге есть ошибки: пока они не исправлены, проверка не "
        "выполняется:");
}
inline QString AgeLimitsHeading() {
    return QStringLiteral("Банки, которые не подойдут ни одному клиенту:");
}
// After the listed lines, when there are more than the list shows.
inline QString AndMore(qsizetype count) {
    return QStringLiteral("… и ещё %1").arg(count);
}

// What is wrong with a cell, as the warning and the command line name it.
inline QString FaultReason(CatalogueFault fault) {
    switch (fault) {
        case CatalogueFault::EmptyElement:
            return QStringLiteral("пустой номер региона (лишняя запятая)");
        case CatalogueFault::NotANumber:
            return QStringLiteral("номер региона не число");
        case CatalogueFault::NoSuchRegion:
            return QStringLiteral("региона с таким номером нет на листе regions");
        case CatalogueFault::TooManyElements:
            return QStringLiteral("в списке регионов 32768 номеров или больше");
        case CatalogueFault::NoRegions:
            return QStringLiteral("на листе regions нет ни одного региона");
        case CatalogueFault::TooManyBanks:
            return QStringLiteral("на листе banks 32767 банков или больше");
        case CatalogueFault::None:
            break;
    }
    return {};
}
inline QString MinAgeReason() {
    return QStringLiteral("нижняя граница возраста не число");
}
inline QString MaxAgeReason() {
    return QStringLiteral("верхняя граница возраста не число");
}
// What follows from each kind of fault, as the command line adds it to the reason.
inline QString EveryCheckFails() {
    return QStringLiteral("все проверки будут заканчиваться ошибкой");
}
inline QString BankNeverMatches() {
    return QStringLiteral("банк не подойдёт ни одному клиенту");
}
// A reason and what follows from it as one sentence: capitalised, a full stop at its end.
inline QString ReasonSentence(const QString& reason, const QString& consequence) {
    QString text = reason + QStringLiteral(": ") + consequence + u'.';
    text[0] = text[0].toUpper();
    return text;
}

// Before a check, when the workbook file is no longer the one the last load read.
inline QString WorkbookChangedSinceLoad() {
    return QStringLiteral("Книга изменилась после загрузки. Загрузить её снова?");
}
inline QString WorkbookUnreachable(const QString& path) {
    return QStringLiteral(
               "Книга «%1» не найдена или недоступна. Проверка выполняется по данным, "
               "загруженным ранее.")
        .arg(path);
}

// The window that says why each bank takes the client or not, in the command line's words.
inline QString WhyNotOthers() {
    return QStringLiteral("Почему не другие?");
}
inline QString BankAccepts() {
    return QStringLiteral("подходит");
}
inline QString BankRefuses() {
    return QStringLiteral("не подходит");
}
inline QString AgeLimitNotNumberReason(const QString& quotedMin, const QString& quotedMax) {
    return QStringLiteral("граница возраста не число (от %1 до %2)").arg(quotedMin, quotedMax);
}
inline QString AgeOutsideReason(int age, const QString& min, const QString& max) {
    return QStringLiteral("возраст %1 вне границ от %2 до %3").arg(age).arg(min, max);
}
inline QString RegionMissingReason(int regionNumber, const QString& quotedList) {
    return QStringLiteral("региона %1 нет в его списке %2").arg(regionNumber).arg(quotedList);
}
inline QString NeedsNdflReason() {
    return QStringLiteral("нужна справка 2-НДФЛ");
}
inline QString CheckFailsReason(const QString& place) {
    return QStringLiteral("проверка не выполняется (%1)").arg(place);
}
inline QString CheckFailsForEveryClient(const QString& place, CatalogueFault fault) {
    return QStringLiteral("проверка не выполняется ни для одного клиента: %1: %2")
        .arg(place, ReasonSentence(FaultReason(fault), EveryCheckFails()));
}
inline QString ExplanationSummary(int age, const QString& region, bool hasNdfl, int accepted,
                                  int banks) {
    // One pass, so a "%3" in the region's name stays as it is.
    return QStringLiteral("Возраст %1, регион «%2», %3. Подходит банков: %4 из %5.")
        .arg(QString::number(age), region,
             hasNdfl ? QStringLiteral("справка 2-НДФЛ есть") : QStringLiteral("справки 2-НДФЛ нет"),
             QString::number(accepted), QString::number(banks));
}

inline QString LineBreak() {
    return QStringLiteral("\r\n");
}

}  // namespace velista::messages
