// zarnetplus-window-bench.exe FILE: opens the Windows desktop window,
// analyses FILE as a dropped file is analysed, and prints the seconds until
// its report is shown in the view, the process's peak memory in kilobytes,
// the seconds until the last line is in the view and the longest time in
// seconds the message loop took for one message meanwhile (the window
// stood still).

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>

#include "shell/events.h"
#include "shell/shell_state.h"
#include "desktop/win32/win32_platform.h"
#include "platform/win32/win32_text.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("Usage: zarnetplus-window-bench FILE\n", stderr);
        return 2;
    }
    OleInitialize(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    zp::shell_state state;
    zp::win32_platform platform(state);
    state.keywords = zp::build_keyword_list();
    if (!platform.open_main_window(zp::settings{})) return 1;

    using clock_type = std::chrono::steady_clock;
    const auto started = clock_type::now();
    zp::on_files_dropped(state, platform, zp::from_wide(argv[1], std::wcslen(argv[1])));
    double longest_still = 0;
    MSG message{};
    const auto take_messages = [&](auto going_on) {
        while (going_on() && GetMessageW(&message, nullptr, 0, 0) > 0) {
            const auto taken = clock_type::now();
            TranslateMessage(&message);
            DispatchMessageW(&message);
            longest_still = std::max(longest_still, std::chrono::duration<double>(clock_type::now() - taken).count());
        }
    };
    take_messages([&] { return state.analysis != nullptr; });
    UpdateWindow(platform.main_window);
    const std::chrono::duration<double> shown = clock_type::now() - started;
    auto& view = static_cast<zp::rich_report_view&>(platform.report());
    take_messages([&] { return view.filling(); });
    UpdateWindow(platform.main_window);
    const std::chrono::duration<double> all_in = clock_type::now() - started;

    wchar_t status[512] = {};
    GetWindowTextW(platform.status_line, status, 512);
    std::fprintf(stderr, "%ls\n", status);

    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    std::printf("%.3f %llu %.3f %.3f\n", shown.count(), static_cast<unsigned long long>(memory.PeakWorkingSetSize / 1024),
                all_in.count(), longest_still);
    std::fflush(stdout);
    ExitProcess(0);
}
