// Reading the files that a program's #INCLUDE lines name: each one by the
// same rule and size limit as a program file.
#pragma once

#include "analysis/program_includes.h"

namespace zp {

// One included file read as a source file; an empty path counts as unreadable.
included_file read_include_file(text_view path);

// The whole program of the main file, its includes read from the file system.
expanded_program read_whole_program(text_view main_path, text_view main_source);

}  // namespace zp
