// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtGlobal>

#include "base/regular_file.h"
#include "base/result.h"
#include "catalogue/catalogue.h"

namespace velista {

// What the loader needs of the window while it reads: the wait pointer, and the processing
// of pending events after every stored row. The command line gives none.
class LoadObserver {
public:
    virtual ~LoadObserver() = default;
    virtual void setWaitPointer(bool wait) = 0;
    virtual void processPendingEvents() = 0;
    // How long the load waits for a workbook being saved, and what it does meanwhile: the
    // wait pointer and the pending events. Tests shorten the wait.
    virtual SaveWait saveWait() {
        SaveWait wait;
        wait.step = [this] {
            setWaitPointer(true);
            processPendingEvents();
        };
        return wait;
    }
    // The workbook file as this load read it, told once it has opened.
    virtual void workbookRead(const FileVersion& /*version*/) {}
};

// Rebuilds catalogue.Regions and catalogue.Banks from the sheets "regions" and "banks" of the
// workbook at `path`; a workbook being saved is waited for (OpenSettledWorkbook), through the
// observer's saveWait, or without events when there is none. Ok when both sheets were read
// down to their stop rows; otherwise the error that stopped the load.
Status LoadWorkbook(Catalogue& catalogue, QString path, LoadObserver* observer = nullptr);

}  // namespace velista
