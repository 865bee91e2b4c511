#pragma once

#include <QString>
#include <QtGlobal>

#include "catalogue/catalogue.h"

namespace velista {

// What the loader needs of the window while it reads: the wait pointer, and the processing
// of pending events after every stored row. The command line gives none.
class LoadObserver {
public:
    virtual ~LoadObserver() = default;
    virtual void setWaitPointer(bool wait) = 0;
    virtual void processPendingEvents() = 0;
};

// Rebuilds catalogue.Regions and catalogue.Banks from the sheets "regions" and "banks" of the
// workbook at `path`. True when both sheets were read down to their stop rows; otherwise
// false, with errorText and errorNumber set (they are not written on success).
bool LoadWorkbook(Catalogue& catalogue, QString path, QString& errorText, qint32& errorNumber,
                  LoadObserver* observer = nullptr);

}  // namespace velista
