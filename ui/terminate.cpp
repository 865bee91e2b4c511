// SPDX-License-Identifier: MIT
#include "ui/terminate.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>

namespace velista {
namespace {

int g_terminateSockets[2] = {-1, -1};

void OnTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_terminateSockets[0], &byte, 1);
}

}  // namespace

bool CatchTerminate() {
    if (g_terminateSockets[0] >= 0) return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_terminateSockets) != 0) return false;
    struct sigaction action = {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0;
}

void EndOnTerminate(QWidget& window) {
    auto* notifier = new QSocketNotifier(g_terminateSockets[1], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char byte;
        [[maybe_unused]] const ssize_t read = ::read(g_terminateSockets[1], &byte, 1);
        window.close();
        // Ends the loops of the boxes too, which would otherwise wait for OK; a box asked for
        // later returns at once.
        QCoreApplication::exit(0);
    });
}

}  // namespace velista
