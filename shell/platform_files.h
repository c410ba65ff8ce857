// The file and system services each platform supplies to the shell core
// (shell/posix/ on Linux, shell/win32/ on Windows). The rules built on them
// (reading rule, report bytes, settings layout) live in the core and are the
// same everywhere.
#pragma once

#include <functional>
#include <string_view>

#include "text/text.h"

namespace zp {

using byte_consumer = std::function<void(std::string_view chunk)>;

// Opens an existing file for reading (read access, no sharing where the
// platform has share modes) and hands its bytes to `consume` in chunks of any
// size, in order. Gives the system's reason when the file cannot be opened or
// read (a folder counts as unreadable), the empty text on success.
text read_file_in_chunks(text_view name, const byte_consumer& consume);

// The same for the process's standard input, read to its end.
text read_standard_input_in_chunks(const byte_consumer& consume);

// Creates the file, or truncates an existing one, and writes the bytes whole.
// Gives the system's reason on failure, the empty text on success.
text write_whole_file(text_view name, std::string_view bytes);

// Writes the bytes to a temporary file in the same folder and renames it over
// `name`, so the file is either the old one or the new one, never partial.
// False (and `name` untouched, no temporary left) when any step fails.
bool replace_file_atomically(text_view name, std::string_view bytes);

// True when a file (not a folder) of that path exists; size does not matter.
bool file_exists(text_view path);

// True when files can be created in the folder (false for the empty name).
bool folder_writable(text_view folder);

// Creates the folder and its missing parents; true when it exists afterwards.
bool make_folder(text_view folder);

// The full path of the running program file; empty when the system cannot tell.
text program_file_path();

}  // namespace zp
