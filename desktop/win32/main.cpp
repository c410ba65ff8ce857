// zarnetplus.exe: the Windows desktop program. Prints its help or version
// when asked; otherwise sets up OLE, COM and the common controls, runs the
// shell core's start-up with the parameter text of GetCommandLineW, releases
// them and ends with exit code 0.

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <string>

#include "shell/desktop_usage.h"
#include "shell/parameter_text.h"
#include "shell/startup.h"
#include "desktop/win32/win32_platform.h"
#include "platform/win32/win32_text.h"

namespace {

// Writes to the standard output the program was given, or else to the
// console of the program that started it (a window program has none of its own).
void print(const std::string& bytes) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS))
        out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    if (out != nullptr && out != INVALID_HANDLE_VALUE)
        WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const HRESULT ole = OleInitialize(nullptr);
    const HRESULT com = CoInitialize(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    const wchar_t* command_line = GetCommandLineW();
    const zp::text parameters =
        zp::parameter_text_from_command_line(command_line ? zp::from_wide(command_line, wcslen(command_line)) : zp::text());
    if (parameters == u"--help" || parameters == u"--version") {
        print(parameters == u"--help" ? std::string(zp::desktop_usage) : std::string("zarnetplus ") + ZP_VERSION + "\n");
        ExitProcess(0);
    }
    zp::shell_state state;
    zp::win32_platform platform(state);
    zp::run_program(platform, parameters, state);
    platform.close_instance_lock_of_second_instance();

    if (SUCCEEDED(com)) CoUninitialize();
    if (SUCCEEDED(ole)) OleUninitialize();
    ExitProcess(0);
}
