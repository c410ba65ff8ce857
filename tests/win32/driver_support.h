// Helpers of the end-to-end driver: program folders with marker files,
// starting zarnetplus.exe, finding its windows and controls, bounded waits.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/win32/win32_text.h"
#include "text/text.h"

namespace zp::testing {

inline constexpr std::chrono::seconds patience{30};

// Polls the condition until it holds or the time is up; true when it held.
inline bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit = patience) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

inline DWORD window_process(HWND window) {
    DWORD process = 0;
    if (window) GetWindowThreadProcessId(window, &process);
    return process;
}

// The top-level window of that class and title that belongs to the process.
inline HWND find_process_window(DWORD process, const wchar_t* window_class, const wchar_t* title) {
    for (HWND window = FindWindowExW(nullptr, nullptr, window_class, title); window;
         window = FindWindowExW(nullptr, window, window_class, title))
        if (window_process(window) == process) return window;
    return nullptr;
}

inline text window_text(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 60000, &length)) return u"(no answer)";
    std::wstring buffer(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(buffer.data()), SMTO_ABORTIFHUNG,
                             60000, &copied))
        return u"(no answer)";
    return from_wide(buffer.data(), copied);
}

// A running zarnetplus.exe; ended at the latest when the object goes.
class running_program {
public:
    running_program(const std::wstring& program, const std::wstring& arguments, const std::wstring& folder) {
        std::wstring command_line = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                            &startup, &info_))
            info_ = PROCESS_INFORMATION{};
    }
    running_program(const running_program&) = delete;
    running_program& operator=(const running_program&) = delete;
    ~running_program() {
        if (!info_.hProcess) return;
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(info_.hProcess, 1);
            WaitForSingleObject(info_.hProcess, 10000);
        }
        CloseHandle(info_.hThread);
        CloseHandle(info_.hProcess);
    }

    bool started() const { return info_.hProcess != nullptr; }
    DWORD id() const { return info_.dwProcessId; }
    // Waits for the end; the exit code, or nothing when it still runs.
    bool ended(DWORD* exit_code = nullptr, std::chrono::milliseconds limit = patience) const {
        if (!info_.hProcess ||
            WaitForSingleObject(info_.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
            return false;
        if (exit_code) GetExitCodeProcess(info_.hProcess, exit_code);
        return true;
    }

    // The main window once the program waits in its event loop: found as
    // soon as it exists, the window has no controls yet and start-up has not
    // ended, so a press or a size read then would be lost or wrong.
    HWND main_window(std::chrono::milliseconds limit = patience) const {
        HWND window = nullptr;
        wait_until([&] { return (window = find_process_window(id(), L"ZarnetPlusMainWindow", L"Zarnet Plus")); },
                   limit);
        if (window && WaitForInputIdle(info_.hProcess, static_cast<DWORD>(limit.count())) != 0) return nullptr;
        return window;
    }

private:
    PROCESS_INFORMATION info_{};
};

inline HWND report_control(HWND main) { return FindWindowExW(main, nullptr, L"RichEdit20W", nullptr); }
inline HWND button(HWND main, const wchar_t* caption, int index = 0) {
    HWND found = FindWindowExW(main, nullptr, L"Button", caption);
    for (int k = 0; k < index && found; ++k) found = FindWindowExW(main, found, L"Button", caption);
    return found;
}

inline void press(HWND control) { PostMessageW(control, BM_CLICK, 0, 0); }

}  // namespace zp::testing
