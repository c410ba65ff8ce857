// zarnetplus-window-bench FILE: opens the Linux desktop window, analyses FILE
// as a dropped file is analysed, and prints the seconds until its report is
// shown in the view, the process's peak memory in kilobytes, the seconds
// until the last line is in the view and the longest time in seconds the
// window's event loop stood still meanwhile (no repaint, no answer).
// zarnetplus-window-bench --quit FILE: starts the program as a start with
// FILE on the command line does (settings and the instance lock in a folder
// of its own), presses Quit as soon as the report begins to go into the view
// and prints the seconds from the press until the program has ended.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>
#include <QTimer>

#include "desktop/qt/handover_channel.h"
#include "desktop/qt/qt_platform.h"
#include "desktop/qt/qt_text.h"
#include "shell/events.h"
#include "shell/shell_state.h"
#include "shell/startup.h"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// The view as the shell sees it; the first text of several lines appended
// (the report) presses Quit first, by an event the loop takes in turn.
class quitting_view : public zp::report_view {
public:
    quitting_view(zp::report_view& view, QPushButton& button) : shown(view), quit(button) {}
    void clear() override { shown.clear(); }
    void append_line(zp::text_view line) override {
        if (!pressed && line.find(u'\n') != zp::text_view::npos) {
            pressed = clock_type::now();
            QMetaObject::invokeMethod(&quit, &QPushButton::click, Qt::QueuedConnection);
        }
        shown.append_line(line);
    }
    zp::text whole_text() const override { return shown.whole_text(); }
    std::size_t line_count() const override { return shown.line_count(); }
    void show_line_at_top(std::size_t line) override { shown.show_line_at_top(line); }

    zp::report_view& shown;
    QPushButton& quit;
    std::optional<clock_type::time_point> pressed;
};

class quitting_platform : public zp::qt_platform {
public:
    using qt_platform::qt_platform;
    bool open_main_window(const zp::settings& values) override {
        if (!qt_platform::open_main_window(values)) return false;
        view.emplace(qt_platform::report(), *window()->buttons[5]);
        return true;
    }
    zp::report_view& report() override { return view ? *view : qt_platform::report(); }
    std::optional<quitting_view> view;
};

int quit_while_filling(int argc, char** argv) {
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const QByteArray folder = QFile::encodeName(home.path() + "/" + name);
        QDir().mkpath(QString::fromLocal8Bit(folder));
        QFile::setPermissions(QString::fromLocal8Bit(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv(name, folder.constData(), 1);
    }
    std::optional<clock_type::time_point> pressed;
    {
        QApplication application(argc, argv);
        zp::shell_state state;
        quitting_platform platform(state, zp::runtime_folder());
        zp::run_program(platform, zp::from_qstring(QString::fromLocal8Bit(argv[2])), state);
        if (platform.view) pressed = platform.view->pressed;
        // As the program ends: a running analysis is left behind.
        if (state.analysis) {
            std::printf("%.3f\n", pressed ? seconds_since(*pressed) : -1.0);
            std::fflush(nullptr);
            std::_Exit(0);
        }
    }
    std::printf("%.3f\n", pressed ? seconds_since(*pressed) : -1.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--quit") == 0) return quit_while_filling(argc, argv);
    if (argc != 2) {
        std::fputs("Usage: zarnetplus-window-bench [--quit] FILE\n", stderr);
        return 2;
    }
    QApplication application(argc, argv);
    zp::shell_state state;
    zp::qt_platform platform(state, zp::runtime_folder());
    state.keywords = zp::build_keyword_list();
    if (!platform.open_main_window(zp::settings{})) return 1;
    QApplication::processEvents();

    // A timer that fires whenever the loop turns: the longest gap between
    // two firings is the longest time the window stood still.
    double longest_still = 0;
    clock_type::time_point last_turn = clock_type::now();
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const clock_type::time_point now = clock_type::now();
        longest_still = std::max(longest_still, std::chrono::duration<double>(now - last_turn).count());
        last_turn = now;
    });
    turns.start(5);

    const auto started = clock_type::now();
    zp::on_files_dropped(state, platform, zp::from_qstring(QString::fromLocal8Bit(argv[1])));
    last_turn = clock_type::now();
    while (state.analysis) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    platform.window()->report->viewport()->repaint();
    const double shown = seconds_since(started);
    while (platform.window()->report->filling()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    platform.window()->report->viewport()->repaint();
    const double all_in = seconds_since(started);
    longest_still = std::max(longest_still, seconds_since(last_turn));

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f %ld %.3f %.3f\n", shown, usage.ru_maxrss, all_in, longest_still);
    return 0;
}
