// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtGlobal>

#include "catalogue/catalogue.h"
#include "sources/base/regular_file.h"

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
// observer's saveWait, or without events when there is none. True when both sheets were read down to their stop rows; otherwise
// false, with errorText and errorNumber set (they are not written on success).
bool LoadWorkbook(Catalogue& catalogue, QString path, QString& errorText, qint32& errorNumber,
                  LoadObserver* observer = nullptr);

// Sets the C library's allocator up for loads, once at start-up, before anything is allocated
// in earnest: the programs call it first thing. A load into a catalogue that holds an earlier
// one frees that load's texts all at once, then allocates as many anew. Small freed blocks
// kept apart in the allocator's fast bins never merge with their neighbours, and the new
// texts are then fitted among 100,000 scattered blocks, half the load's time; without fast
// bins the freed blocks merge as they are freed and the new texts are cut from them in order.
void TuneAllocatorForLoads();

}  // namespace velista
