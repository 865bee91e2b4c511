// SPDX-License-Identifier: MIT
#pragma once

namespace velista {

// Sets the C library's allocator up for loads, once at start-up, before anything is allocated
// in earnest: the programs call it first thing. A load into a catalogue that holds an earlier
// one frees that load's texts all at once, then allocates as many anew. Small freed blocks
// kept apart in the allocator's fast bins never merge with their neighbours, and the new
// texts are then fitted among 100,000 scattered blocks, half the load's time; without fast
// bins the freed blocks merge as they are freed and the new texts are cut from them in order.
void TuneAllocatorForLoads();

// For a process that reads one workbook and ends, right after TuneAllocatorForLoads: the heap
// grown once for all it will hold, and large blocks taken from it too. Each page of fresh
// memory costs a fault on its first touch, a third of such a run. Not for the window, whose
// heap lives on and should shrink again.
void TakeHeapForOneRun();

// Loads Qt's own Russian texts (standard buttons, context menus) into the application.
void InstallQtRussianTranslations();

}  // namespace velista
