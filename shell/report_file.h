// Report files: the report view's whole text in the ANSI code page, CR LF at
// the end, under a name that has an extension.
#pragma once

#include <string>

#include "text/text.h"

namespace zp {

// The file's bytes: the text in the ANSI code page followed by CR LF.
std::string report_file_bytes(text_view whole_text);

// The extension of a path (without the dot), or the empty text when it has
// none: looking from the end, a space, slash or backslash before any dot
// means none; a dot at the start or right after a slash or backslash means
// none; otherwise the text after the dot up to the first double quote.
text path_extension(text_view path);

// The chosen path with ".txt" appended when it has no extension.
text report_file_name(text_view chosen_path);

// Creates or truncates the file and writes the report bytes; gives the
// system's reason on failure, the empty text on success.
text write_report_file(text_view name, text_view whole_text);

}  // namespace zp
