#pragma once

#include <QString>

// Every text the two commands show, exactly as the users know them; lines end in CR LF.
namespace velista::messages {

inline QString LoadSucceeded() {
    return QStringLiteral("Данные загружены. Можно приступать к работе");
}

// The first line stays as the users know it, although no spreadsheet application is needed.
inline QString LoadFailedHeading() {
    return QStringLiteral("Ошибка загрузки данных. Возможно не установлен Excel ?");
}
inline QString LoadFailedDiagnostics() {
    return QStringLiteral("диагностика:");
}
inline QString LoadFailedCode() {
    return QStringLiteral("код ошибки:");
}

// Also the one text of every failure of the check.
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

inline QString LineBreak() {
    return QStringLiteral("\r\n");
}

}  // namespace velista::messages
