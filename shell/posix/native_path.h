// Turning a UTF-16 file name into a POSIX path, and errno into text.
#pragma once

#include <string>

#include "text/text.h"

namespace zp {

// The UTF-8 bytes of the name, without a terminating zero.
std::string native_path(text_view name);
// The system's reason for a failed call (errno), as text.
text system_reason(int error_number);

}  // namespace zp
