// zarnetplus-window-bench.exe FILE: opens the Windows desktop window,
// analyses FILE as a dropped file is analysed, and prints the seconds until
// its report is shown in the view and the process's peak memory in kilobytes.

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <psapi.h>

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

    const auto started = std::chrono::steady_clock::now();
    zp::on_files_dropped(state, platform, zp::from_wide(argv[1], std::wcslen(argv[1])));
    MSG message{};
    while (state.analysis && GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    UpdateWindow(platform.main_window);
    const std::chrono::duration<double> shown = std::chrono::steady_clock::now() - started;

    wchar_t status[512] = {};
    GetWindowTextW(platform.status_line, status, 512);
    std::fprintf(stderr, "%ls\n", status);

    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    std::printf("%.3f %llu\n", shown.count(), static_cast<unsigned long long>(memory.PeakWorkingSetSize / 1024));
    std::fflush(stdout);
    ExitProcess(0);
}
