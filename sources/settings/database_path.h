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

// Sets catalogue.DatabasePath at start-up; never fails.
void InitDatabasePath(Catalogue& catalogue);

}  // namespace velista
