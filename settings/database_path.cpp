// SPDX-License-Identifier: MIT
#include "settings/database_path.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <vector>

#include "settings/profile_file.h"

namespace velista {
namespace {

// The program's own file as the kernel knows it, links resolved; empty when unavailable.
QString executablePath() {
    std::vector<char> buffer(4096);
    while (buffer.size() <= (1u << 20)) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (std::size_t(n) < buffer.size()) return QFile::decodeName(QByteArray(buffer.data(), n));
        buffer.resize(buffer.size() * 2);
    }
    return {};
}

QString programFolder() {
    const QString exe = executablePath();
    const qsizetype slash = exe.lastIndexOf(u'/');
    if (slash > 0) return exe.left(slash);
    if (slash == 0) return QStringLiteral("/");
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

}  // namespace

QString AppPathOf(QString folder) {
    if (folder.endsWith(u'/')) folder.chop(1);
    return folder;
}

QString GetAppPath() {
    return AppPathOf(programFolder());
}

DatabasePathLookup LookUpDatabasePath(const QString& appPath) {
    Result<QString> value = ReadIniValueOrError(QStringLiteral("main"), QStringLiteral("database"),
                                                appPath + QStringLiteral("/settings.ini"));
    if (value && !value.value().isEmpty()) return {std::move(value).value(), {}};
    DatabasePathLookup fallback{appPath + QStringLiteral("/datalists.xls"), {}};
    if (!value) fallback.settingsError = value.error();
    return fallback;
}

QString DatabasePathFor(const QString& appPath) {
    return LookUpDatabasePath(appPath).path;
}

void InitDatabasePath(Catalogue& catalogue) {
    DatabasePathLookup lookup = LookUpDatabasePath(GetAppPath());
    catalogue.DatabasePath = std::move(lookup.path);
    catalogue.settingsError = std::move(lookup.settingsError);
}

}  // namespace velista
