// Report files: the report view's whole text in the ANSI code page, CR LF at the end.
#pragma once

#include <filesystem>
#include <string>

#include "text/text.h"

namespace zp {

std::string report_file_bytes(text_view whole_text);
// Creates or truncates the file and writes the report; gives the system's
// reason on failure, the empty text on success.
text write_report_file(const std::filesystem::path& path, text_view whole_text);

// The one-line message shown when a report could not be written.
text report_write_failure_message(text_view name, text_view reason);

}  // namespace zp
