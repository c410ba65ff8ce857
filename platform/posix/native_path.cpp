// File names between UTF-16 and POSIX paths.

#include "platform/posix/native_path.h"

#include <cstring>

#include "files/native_name.h"

namespace zp {

std::string native_path(text_view name) { return name_bytes(name); }

text system_reason(int error_number) {
    const char* reason = std::strerror(error_number);
    return text_from_bytes(reason ? reason : "unknown error", -1, text_encoding::utf8);
}

}  // namespace zp
