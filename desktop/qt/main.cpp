// zarnetplus: the desktop program. A first start opens the window and
// analyses the named file; a later start hands its file name to the running
// instance and ends.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QApplication>

#include "files/native_name.h"
#include "shell/parameter_text.h"
#include "desktop/qt/handover_channel.h"
#include "shell/desktop_usage.h"
#include "desktop/qt/qt_platform.h"
#include "shell/shell_state.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(zp::desktop_usage, stdout);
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
