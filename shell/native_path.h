// Turning a UTF-16 file name into the platform's path form.
#pragma once

#include <filesystem>

#include "text/text.h"

namespace zp {

std::filesystem::path native_path(text_view name);
// The system's reason for the last failed file operation (errno), as text.
text system_reason(int error_number);

}  // namespace zp
