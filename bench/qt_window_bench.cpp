// zarnetplus-window-bench FILE: opens the Linux desktop window, analyses FILE
// as a dropped file is analysed, and prints the seconds until its report is
// shown in the view and the process's peak memory in kilobytes.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include <QApplication>

#include "shell/events.h"
#include "desktop/qt/handover_channel.h"
#include "desktop/qt/qt_platform.h"
#include "desktop/qt/qt_text.h"
#include "shell/shell_state.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("Usage: zarnetplus-window-bench FILE\n", stderr);
        return 2;
    }
    QApplication application(argc, argv);
    zp::shell_state state;
    zp::qt_platform platform(state, zp::runtime_folder());
    state.keywords = zp::build_keyword_list();
    if (!platform.open_main_window(zp::settings{})) return 1;
    QApplication::processEvents();

    const auto started = std::chrono::steady_clock::now();
    zp::on_files_dropped(state, platform, zp::from_qstring(QString::fromLocal8Bit(argv[1])));
    while (state.analysis) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    platform.window()->report->viewport()->repaint();
    const std::chrono::duration<double> shown = std::chrono::steady_clock::now() - started;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f %ld\n", shown.count(), usage.ru_maxrss);
    return 0;
}
