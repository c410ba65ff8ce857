// SIGTERM, SIGINT and SIGHUP (session end, Ctrl+C) count as the window's
// close request, so the program still saves its settings and ends with 0.
#pragma once

namespace zp {

class qt_platform;

void close_on_termination_signals(qt_platform& platform);

}  // namespace zp
