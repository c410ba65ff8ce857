// Termination signals reach the event loop through a socket pair.

#include "desktop/qt/close_signals.h"

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "desktop/qt/qt_platform.h"

namespace zp {

namespace {

// A signal handler may call only async-signal-safe functions, so this one just writes a byte to a
// socket pair; a notifier on the other end then runs in the event loop and asks the current
// platform to close. The pair, the notifier and the handlers are set up once, while the target
// pointer can be replaced or cleared.
int signal_pipe[2] = {-1, -1};
qt_platform* signalled_platform = nullptr;

void note_signal(int) {
    char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(signal_pipe[0], &byte, 1);
}

}  // namespace

void close_on_termination_signals(qt_platform& platform) {
    signalled_platform = &platform;
    // Installed once per process; a later window only takes the requests over.
    if (signal_pipe[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_pipe) != 0) return;
    auto* notifier = new QSocketNotifier(signal_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        [[maybe_unused]] ssize_t got = ::read(signal_pipe[1], &byte, 1);
        if (signalled_platform) signalled_platform->request_close();
    });
    // Installed last, so the handler cannot run before the pair exists.
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal_number, &action, nullptr);
}

void forget_termination_signal_target(const qt_platform& platform) {
    // An older platform that goes away leaves a newer target in place.
    if (signalled_platform == &platform) signalled_platform = nullptr;
}

}  // namespace zp
