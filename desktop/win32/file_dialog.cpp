// The Load and Save dialogs: GetOpenFileNameW and GetSaveFileNameW with the
// explorer look, owned by the foreground window when it is one of ours.

#include <windows.h>
#include <commdlg.h>

#include "desktop/win32/win32_platform.h"
#include "platform/win32/win32_text.h"

namespace zp {

namespace {

constexpr std::size_t name_buffer_size = 260;

// Label and pattern pairs, each ended by a zero, the list by a second zero.
std::wstring filter_buffer(const std::vector<filter_pair>& filters) {
    std::wstring buffer;
    for (const filter_pair& pair : filters) {
        buffer += wide(pair.label);
        buffer.push_back(L'\0');
        buffer += wide(pair.pattern);
        buffer.push_back(L'\0');
    }
    buffer.push_back(L'\0');
    return buffer;
}

HWND owner_window() {
    HWND foreground = GetForegroundWindow();
    DWORD process = 0;
    if (foreground) GetWindowThreadProcessId(foreground, &process);
    return process == GetCurrentProcessId() ? foreground : nullptr;
}

}  // namespace

text win32_platform::choose_file(const file_dialog_request& request) {
    std::wstring name(name_buffer_size, L'\0');
    const std::wstring proposed = wide(request.proposed_name).substr(0, name_buffer_size - 1);
    proposed.copy(name.data(), proposed.size());
    const std::wstring filters = filter_buffer(request.filters);
    const std::wstring folder = wide(request.starting_folder);
    const std::wstring title = wide(request.title);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_window();
    dialog.lpstrFilter = request.filters.empty() ? nullptr : filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name_buffer_size);
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    const BOOL chosen = request.kind == dialog_kind::open ? GetOpenFileNameW(&dialog) : GetSaveFileNameW(&dialog);
    if (!chosen) return text();
    return from_wide(name.c_str(), wcsnlen(name.c_str(), name_buffer_size));
}

}  // namespace zp
