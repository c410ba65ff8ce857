// Turning a UTF-16 file name into a POSIX path, and errno into text.
#pragma once

#include <string>

#include "text/text.h"

namespace zp {

// The bytes of the name (UTF-8, carried bytes restored; see files/native_name.h).
std::string native_path(text_view name);
// The system's reason for a failed call (errno), as text.
text system_reason(int error_number);

}  // namespace zp
