// The known folders from the shell: SHGetKnownFolderPath looked up in
// shell32.dll at run time, so a shell without it simply gives no folder.

#include <windows.h>
#include <objbase.h>

#include "shell/known_folder.h"
#include "desktop/win32/known_folder_path.h"
#include "platform/win32/win32_text.h"

namespace zp {

namespace {

using get_known_folder_path = HRESULT(WINAPI*)(const GUID* id, DWORD flags, HANDLE token, PWSTR* path);

GUID windows_guid(const guid_record& record) {
    GUID id{};
    id.Data1 = record.data1;
    id.Data2 = record.data2;
    id.Data3 = record.data3;
    for (std::size_t k = 0; k < 8; ++k) id.Data4[k] = record.data4[k];
    return id;
}

}  // namespace

text known_folder_path(text_view guid_text) {
    const GUID id = windows_guid(guid_from_text(guid_text));
    HMODULE shell = LoadLibraryW(L"shell32.dll");
    if (!shell) return text();
    text path;
    auto lookup = reinterpret_cast<get_known_folder_path>(
        reinterpret_cast<void (*)()>(GetProcAddress(shell, "SHGetKnownFolderPath")));
    if (lookup) {
        PWSTR found = nullptr;
        if (lookup(&id, 0, nullptr, &found) == S_OK && found) {
            path = from_wide(found, wcslen(found));
            if (!path.empty()) path.push_back(u'\\');
        }
        if (found) CoTaskMemFree(found);
    }
    FreeLibrary(shell);
    return path;
}

}  // namespace zp
