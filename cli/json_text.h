// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

namespace velista::cli {

// A JSON string literal, the bytes QJsonDocument writes for it: for objects written member by
// member, in the order their readers are shown them (QJsonObject sorts its keys).
inline QByteArray JsonString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.sliced(1, array.size() - 2);
}

}  // namespace velista::cli
