// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include "catalogue/catalogue.h"

namespace velista {

// The folder holding the running program's own file (symbolic links resolved), without a
// trailing "/"; the root folder gives the empty text.
QString GetAppPath();

// `folder` with one trailing "/" removed, as GetAppPath gives it.
QString AppPathOf(QString folder);

// The workbook path for the program folder `appPath` (as GetAppPath gives it): the value of
// key "database" in section "main" of appPath + "/settings.ini" exactly as read (a relative
// value stays relative), else appPath + "/datalists.xls".
QString DatabasePathFor(const QString& appPath);

// What the settings lookup found for the program folder `appPath`: the workbook's path as
// DatabasePathFor gives it, and why a settings file that exists could not be read
// (SettingsUnreadable), the path then being the default one.
struct DatabasePathLookup {
    QString path;
    std::optional<ReadError> settingsError;
};
DatabasePathLookup LookUpDatabasePath(const QString& appPath);

// Sets catalogue.DatabasePath at start-up, and catalogue.settingsError when a settings file
// exists but cannot be read: a load then fails with it rather than read the default workbook
// in the belief that it is the one the settings name. A missing file is no error.
void InitDatabasePath(Catalogue& catalogue);

}  // namespace velista
