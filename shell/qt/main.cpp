// zarnetplus: the desktop program. A first start opens the window and
// analyses the named file; a later start hands its file name to the running
// instance and ends.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QApplication>

#include "shell/native_name.h"
#include "shell/parameter_text.h"
#include "shell/qt/handover_channel.h"
#include "shell/qt/qt_platform.h"
#include "shell/shell_state.h"
#include "shell/startup.h"

namespace {

const char usage[] =
    "Usage: zarnetplus [FILE]\n"
    "\n"
    "Opens the Zarnet Plus window and shows the cross-reference report of the\n"
    "BASIC program FILE: how many functions, cfunctions, csubs, subroutines and\n"
    "fonts it defines, and every name it uses with its scope, type marker and\n"
    "the lines that refer to it. Load, a dropped file or dropped text analyse\n"
    "further programs; Save writes the report as a text file.\n"
    "\n"
    "Only one instance runs per user: a later start hands FILE to the running\n"
    "window and ends. Parameters are joined with commas, so quote a path that\n"
    "holds spaces; relative names are taken from the current folder. A later\n"
    "start whose file the window does not take within about 10 s ends with\n"
    "exit status 1 and a message. Settings are kept in ZarnetPlus.inf in the\n"
    "data folder.\n"
    "\n"
    "Options:\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("zarnetplus %s\n", ZP_VERSION);
        return 0;
    }
    zp::shell_state state;
    int code = 0;
    {
        QApplication application(argc, argv);
        std::vector<zp::text> parameters;
        for (int k = 1; k < argc; ++k) parameters.push_back(zp::text_from_name_bytes(argv[k]));
        zp::qt_platform platform(state, zp::runtime_folder());
        code = zp::run_program(platform, zp::join_parameters(parameters), state);
    }
    // Quit during a long analysis: the settings are written and the window
    // is gone; the analysis is left to the end of the process rather than
    // have anything the program ends with run beside it.
    if (state.analysis) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
