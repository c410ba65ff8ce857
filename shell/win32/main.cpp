// zarnetplus.exe: the Windows desktop program. Sets up OLE, COM and the
// common controls, runs the shell core's start-up with the parameter text of
// GetCommandLineW, releases them and ends with exit code 0.

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include "shell/parameter_text.h"
#include "shell/startup.h"
#include "shell/win32/win32_platform.h"
#include "platform/win32/win32_text.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const HRESULT ole = OleInitialize(nullptr);
    const HRESULT com = CoInitialize(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    const wchar_t* command_line = GetCommandLineW();
    const zp::text parameters =
        zp::parameter_text_from_command_line(command_line ? zp::from_wide(command_line, wcslen(command_line)) : zp::text());
    zp::shell_state state;
    zp::win32_platform platform(state);
    zp::run_program(platform, parameters, state);
    platform.close_instance_lock_of_second_instance();

    if (SUCCEEDED(com)) CoUninitialize();
    if (SUCCEEDED(ole)) OleUninitialize();
    ExitProcess(0);
}
