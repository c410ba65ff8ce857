// SIGTERM, SIGINT and SIGHUP (session end, Ctrl+C) count as the window's
// close request, so the program still saves its settings and ends with 0.
#pragma once

namespace zp {

class qt_platform;

// Makes the signals close requests of `platform`'s window (the latest one
// given, when called again).
void close_on_termination_signals(qt_platform& platform);
// The platform is going away: signals are no longer passed to it.
void forget_termination_signal_target(const qt_platform& platform);

}  // namespace zp
