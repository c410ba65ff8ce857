// Whole programs across #INCLUDE files: every directive line replaced by the
// lines of the file it names, with the origin of each line of the expanded
// text kept, so that a line reference can name its file and its own number.
// Files are read through a callback; nothing here touches a file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "text/text.h"

namespace zp {

// The most characters a program may have, the main file, every included file
// and the expanded text alike.
inline constexpr std::size_t max_program_characters = std::size_t(1) << 30;
// Includes nested deeper than this are left out; it ends cycles that no path
// comparison sees (links, letter case).
inline constexpr int max_include_depth = 64;

// What reading one file gave: its text, or the reason it could not be read.
struct included_file {
    text source;
    text failure;  // empty when the file was read
};
using include_reader = std::function<included_file(text_view path)>;

struct line_origin {
    int file;  // index in expanded_program::files; 0 is the main file
    int line;  // 1-based line number in that file
};

enum class include_problem_kind : std::uint8_t {
    unreadable,  // missing, a folder, a device, too big: `reason` says which
    cycle,       // the file is already being included (a file including itself too)
    too_deep,    // nested more than max_include_depth files deep
    too_large,   // the expanded program would pass max_program_characters
    repeated,    // the file was expanded earlier in the program: its procedures would be defined twice
};

// A directive whose file was left out; its line stays in the program as written.
struct include_problem {
    include_problem_kind kind;
    int file;    // the including file, index in expanded_program::files
    int line;    // the directive's line in that file
    text path;   // the named file, resolved
    text reason; // the reader's reason, for unreadable files
    // For a repeated file: the directive that expanded it first.
    int first_file = -1;
    int first_line = 0;
};

struct expanded_program {
    text source;  // every line ends in LF
    // The main file's path as given first, then every included file as
    // resolved, each once, in the order it was first read.
    std::vector<text> files;
    // Origin of line k of `source` (1-based) at index k - 1.
    std::vector<line_origin> origins;
    std::vector<include_problem> problems;
};

// The quoted name when the line (CRs removed) is an #INCLUDE directive: after
// optional spaces or tabs, "#include" in any letter case, optional blanks, a
// name in double quotes, then nothing but blanks or a comment.
std::optional<text_view> include_directive_name(text_view line);

// The path of the file that `name` names in a file at `including_path`:
// against the including file's folder; a drive prefix ("A:", "B:\") means
// the main program's folder; "/" and "\" both separate; "." and ".." are
// resolved in the text. Separators in the result are "/".
text resolve_include_name(text_view including_path, text_view main_path, text_view name);

// The path with "." dropped, ".." taken back over the component before it
// and runs of separators made one "/"; a leading separator (two for a network
// path) kept.
text normalised_path(text_view path);

// True when `path` is `folder` or lies inside it, both absolute and
// normalised ("/" or "\\" separating, no "." or ".." components). Letter
// case counts unless `ignore_case` (ASCII letters), as on Windows.
bool path_lies_inside(text_view path, text_view folder, bool ignore_case);

// The program of the main file: its lines, each directive replaced by the
// lines of its file, read through `read`. A file is expanded once: a later
// directive naming it again stays a line and gives a `repeated` problem. A
// file's last line counts also without an LF after it. A directive that
// cannot be followed stays as a line and gives a problem.
expanded_program expand_includes(text_view main_path, text_view main_source, const include_reader& read);

// Where line `line` of the expanded text stands: the file's index and its
// line there. A line outside the expanded text is taken as the main file's.
line_origin origin_of_line(const expanded_program& program, int line);

// Appends the reference to line `line` of the expanded text: "N" for a line
// of the main file, "F:N" for line N of files[F].
void append_line_reference(text& out, const expanded_program& program, int line);

// "FILE:LINE: what happened" for one problem, naming the including file.
text include_problem_message(const expanded_program& program, const include_problem& problem);
// What happened, without the file and line.
text include_problem_reason(const expanded_program& program, const include_problem& problem);

}  // namespace zp
