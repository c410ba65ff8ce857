// zarnetplus: the desktop program. A first start opens the window and
// analyses the named file; a later start hands its file name to the running
// instance and ends. Without a display it says so and ends with status 2.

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

namespace {

constexpr char no_display_message[] =
    "zarnetplus: cannot open the display; zarnetplus-cli FILE prints the report without a window\n";

// While the application connects to the display, Qt's messages are held:
// when it cannot (Qt then ends the program with a fatal message of its own),
// the program says why in its own words and ends with exit status 2;
// otherwise they are passed on.
struct held_message {
    QtMsgType type;
    QString text;
};
std::vector<held_message>* held_messages = nullptr;

void hold_qt_message(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs(no_display_message, stderr);
        std::_Exit(2);
    }
    if (held_messages) held_messages->push_back({type, message});
}

void pass_on(const held_message& message) {
    const QByteArray bytes = message.text.toLocal8Bit();
    QMessageLogger logger;
    switch (message.type) {
    case QtDebugMsg: logger.debug("%s", bytes.constData()); break;
    case QtInfoMsg: logger.info("%s", bytes.constData()); break;
    case QtWarningMsg: logger.warning("%s", bytes.constData()); break;
    default: logger.critical("%s", bytes.constData()); break;
    }
}

}  // namespace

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
        std::vector<held_message> held;
        held_messages = &held;
        const QtMessageHandler usual = qInstallMessageHandler(hold_qt_message);
        QApplication application(argc, argv);
        qInstallMessageHandler(usual);
        held_messages = nullptr;
        for (const held_message& message : held) pass_on(message);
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
