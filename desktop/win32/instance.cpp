// The single instance and the hand-over between instances: the named mutex,
// the WM_COPYDATA send to the running instance's window, and the bytes the
// receiving side may read.

#include "desktop/win32/win32_platform.h"

#include <cstring>

namespace zp {

std::string_view copy_data_bytes(const COPYDATASTRUCT* data) {
    if (!data || !data->lpData || data->cbData == 0) return {};
    const char* bytes = static_cast<const char*>(data->lpData);
    const void* zero = std::memchr(bytes, 0, data->cbData);
    const std::size_t size = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : data->cbData;
    return std::string_view(bytes, size);
}

bool win32_platform::another_instance_running() {
    instance_lock_ = CreateMutexW(nullptr, TRUE, L"ZarnetPlusMutex");
    second_instance_ = instance_lock_ != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    return second_instance_;
}

void win32_platform::close_instance_lock_of_second_instance() {
    if (second_instance_ && instance_lock_) CloseHandle(instance_lock_);
    if (second_instance_) instance_lock_ = nullptr;
}

bool win32_platform::try_send_handover(std::string_view payload) {
    HWND target = FindWindowW(nullptr, handover_window_title);
    if (!target) return false;
    COPYDATASTRUCT data{};
    data.dwData = 0;
    data.cbData = static_cast<DWORD>(payload.size());
    data.lpData = const_cast<char*>(payload.data());
    SendMessageW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    return true;
}

}  // namespace zp
