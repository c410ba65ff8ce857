// The program's start-up order, for a desktop layer whose platform services
// (window system, OLE/COM) are already up.
#pragma once

#include "text/text.h"

namespace zp {

class shell_platform;
struct shell_state;

// Compiles the group pattern, finds the program folder and tests the
// instance lock. A second instance hands the parameter text over (retrying
// for up to 5 s) and returns without touching settings or windows. The first
// instance chooses the data folder, loads the settings, opens the main
// window (returns at once when it cannot), shows the parameter text as the
// view's one line, builds the keywords, analyses the named file when there is
// one, runs the event loop and saves the settings with the window's geometry.
// An analysis still running then is abandoned: the caller ends the process
// (exit code 0) without waiting for it (`state.analysis` is still set).
void run_program(shell_platform& platform, text_view parameter_text, shell_state& state);

}  // namespace zp
