// SPDX-License-Identifier: MIT
#pragma once

// GoogleTest printers for Qt values, so failures show texts rather than bytes. Found by
// argument-dependent lookup, hence in the global namespace beside the Qt types.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i) *os << ", ";
        PrintTo(list[i], os);
    }
    *os << ']';
}

inline void PrintTo(const QJsonObject& object, std::ostream* os) {
    *os << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

inline void PrintTo(const QJsonArray& array, std::ostream* os) {
    *os << QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

inline void PrintTo(const QJsonValue& value, std::ostream* os) {
    if (value.isObject()) return PrintTo(value.toObject(), os);
    if (value.isArray()) return PrintTo(value.toArray(), os);
    QJsonArray wrapped{value};
    const std::string text = QJsonDocument(wrapped).toJson(QJsonDocument::Compact).toStdString();
    *os << text.substr(1, text.size() - 2);
}
