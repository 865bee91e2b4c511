// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace velista {

// Sets up SIGTERM (a desktop logout, a service manager) to end the program through its event
// loop; first thing in main, so that a signal before the window exists waits for it.
bool CatchTerminate();

// Once caught, SIGTERM closes `window` as its close box would and ends every event loop: an
// open message box closes at once and no later one opens; a running load returns first.
void EndOnTerminate(QWidget& window);

}  // namespace velista
