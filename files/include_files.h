// Reading the files that a program's #INCLUDE lines name: each one by the
// same rule and size limit as a program file, and only when it is a regular
// file that lies inside one of the program's include roots.
#pragma once

#include <vector>

#include "analysis/program_includes.h"

namespace zp {

inline constexpr char16_t outside_roots_reason[] = u"outside the program's folder";

// The folders a program may include files from, by their real paths: the
// main file's folder (the current folder for standard input, "-") and each
// of `more_folders`. A folder that does not exist adds nothing, nor does an
// empty main path (a document that is no file).
std::vector<text> include_roots(text_view main_path, const std::vector<text>& more_folders);

// True when the real path lies inside one of the roots.
bool inside_include_roots(text_view real, const std::vector<text>& roots);

// outside_roots_reason when the file that `path` names lies outside every
// root, also when it does not exist yet (then its nearest existing folder
// decides); else the empty text. For texts that come from elsewhere than the
// file itself (an editor's open document).
text include_refusal(text_view path, const std::vector<text>& roots);

// The file a path names when no file has the path as written: each
// component that is missing as written is looked for among its folder's
// entries with ASCII letter case ignored, as the devices' file system finds
// names. `path` the one file found (empty when none), or `failure` naming
// the several entries that match a component.
struct letter_case_match {
    text path;
    text failure;
};
letter_case_match match_letter_case(text_view path);

// One included file read as a source file: refused outside the roots and
// when it is no regular file (a FIFO, a device); opened without waiting.
// A path that names no file as written is looked for with letter case
// ignored (match_letter_case). A file of more than max_program_characters
// bytes is not read and marked too large. An empty path counts as unreadable.
included_file read_include_file(text_view path, const std::vector<text>& roots);

// The include options of a main file and a drive root (empty: none): the
// drive root as given, and the main file's identity.
include_options whole_program_options(text_view main_path, text_view drive_root);

// The whole program of the main file, its includes read from the file
// system; `drive_root` what a drive prefix stands for (empty: the main
// file's folder), which should be one of the roots.
expanded_program read_whole_program(text_view main_path, text_view main_source, const std::vector<text>& roots,
                                    text_view drive_root = {});

}  // namespace zp
