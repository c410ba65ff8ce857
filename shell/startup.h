// The program's start-up order, for a desktop layer whose platform services
// (window system, OLE/COM) are already up.
#pragma once

#include "text/text.h"

namespace zp {

class shell_platform;
struct shell_state;

// Compiles the group pattern, finds the program folder and tests the
// instance lock. A second instance hands the parameter text over (retrying
// for up to 5 s; relative names made absolute where the platform says so) and
// returns without touching settings or windows: 1 when the hand-over was not
// taken (after telling the platform), else 0. The first instance chooses the
// data folder, removes leftover temporary settings files, loads the
// settings, fits the window's geometry into the screens, opens the main
// window (returns at once when it cannot), shows the parameter text as the
// view's one line, builds the keywords, analyses the named file when there is
// one, runs the event loop and saves the settings with the window's geometry.
// An analysis still running then is abandoned: the caller ends the process
// without waiting for it (`state.analysis` is still set), with the code given.
int run_program(shell_platform& platform, text_view parameter_text, shell_state& state);

}  // namespace zp
