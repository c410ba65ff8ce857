// File names between UTF-16 and the platform's paths.

#include "shell/native_path.h"

#include <cstring>

namespace zp {

// Turns UTF-16 names into filesystem paths, passing the units through on Windows and converting to
// UTF-8 elsewhere, and error numbers into text.
std::filesystem::path native_path(text_view name) {
#ifdef _WIN32
    return std::filesystem::path(std::wstring(name.begin(), name.end()));
#else
    std::string bytes = utf8_bytes(name);
    // The last byte of utf8_bytes is not part of the name.
    bytes.pop_back();
    return std::filesystem::path(bytes);
#endif
}

text system_reason(int error_number) {
    const char* reason = std::strerror(error_number);
    return text_from_bytes(reason ? reason : "unknown error", -1, text_encoding::utf8);
}

}  // namespace zp
