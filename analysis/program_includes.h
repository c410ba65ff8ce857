// Whole programs across #INCLUDE files: every directive line replaced by the
// lines of the file it names, with the origin of each line of the expanded
// text kept, so that a line reference can name its file and its own number.
// Files are read through a callback; nothing here touches a file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "text/text.h"

namespace zp {

// The most characters a whole program may have: the main file and every file
// it includes, expanded. A program that would pass it is not analysed.
inline constexpr std::size_t max_program_characters = std::size_t(1) << 28;
// Includes nested deeper than this are left out; it ends cycles that no path
// comparison sees (links, letter case).
inline constexpr int max_include_depth = 64;

// What reading one file gave: its text, or the reason it could not be read.
struct included_file {
    included_file() = default;
    included_file(text source_read, text failure_met) : source(std::move(source_read)), failure(std::move(failure_met)) {}

    text source;
    text failure;  // empty when the file was read
    // What tells the file apart from every other (its device and inode, or
    // its volume and file index): two paths of one identity are one file.
    // Empty when unknown; the path then stands for it.
    text identity;
    // The path of the file read when its name was found only by ignoring
    // letter case; empty when the path was found as written.
    text found_path;
    // The file alone holds more than max_program_characters.
    bool too_large = false;
};
using include_reader = std::function<included_file(text_view path)>;

// How a program's includes are found beyond the including file's folder.
struct include_options {
    // The folder that a drive prefix ("A:/", "B:\\") stands for; empty: the
    // main file's folder.
    text drive_folder;
    // The main file's identity (see included_file), so that no spelling of
    // its path includes it again.
    text main_identity;
};

struct line_origin {
    int file;  // index in expanded_program::files; 0 is the main file
    int line;  // 1-based line number in that file
};

enum class include_problem_kind : std::uint8_t {
    unreadable,  // missing, a folder, a device, too big: `reason` says which
    cycle,       // the file is already being included (a file including itself too)
    too_deep,    // nested more than max_include_depth files deep
    too_large,   // the whole program would pass max_program_characters: it is not analysed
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

// A directive whose file was found only by ignoring letter case, as the
// devices' file system finds it; a case-sensitive system would miss it.
struct include_case_note {
    int file;   // the including file, index in expanded_program::files
    int line;   // the directive's line in that file
    text name;  // the name as the directive writes it
    text found; // the file read
    text directive;      // the directive's line, CRs removed
    int expanded_line;   // the line of the expanded text where the directive stood: its file's first
};

struct expanded_program {
    text source;  // every line ends in LF
    // The main file's path as given first, then every included file as
    // resolved, each once, in the order it was first read.
    std::vector<text> files;
    // Origin of line k of `source` (1-based) at index k - 1.
    std::vector<line_origin> origins;
    std::vector<include_problem> problems;
    std::vector<include_case_note> case_notes;
};

// The quoted name when the line (CRs removed) is an #INCLUDE directive by the
// dialect's is_include_line (a tab-led line is an ordinary line), then
// optional blanks, a name in double quotes, and nothing but blanks or a comment.
std::optional<text_view> include_directive_name(text_view line);

// True when a line of the text (CRs removed) is an #INCLUDE directive.
bool has_include_directive(text_view source);

// The path of the file that `name` names in a file at `including_path`:
// against the including file's folder; a drive prefix ("A:", "B:\") means
// `drive_folder`, or the main program's folder when that is empty; "/" and
// "\" both separate; "." and ".." are resolved in the text. Separators in
// the result are "/".
text resolve_include_name(text_view including_path, text_view main_path, text_view name, text_view drive_folder = {});

// The path with "." dropped, ".." taken back over the component before it
// and runs of separators made one "/"; a leading separator (two for a network
// path) kept.
text normalised_path(text_view path);

// True when `path` is `folder` or lies inside it, both absolute and
// normalised ("/" or "\\" separating, no "." or ".." components). Letter
// case counts unless `ignore_case` (ASCII letters), as on Windows.
bool path_lies_inside(text_view path, text_view folder, bool ignore_case);

// The program of the main file: its lines, each directive replaced by the
// lines of its file, read through `read`. A file is expanded once, told
// apart by its identity: a later directive naming it again, by any path,
// stays a line and gives a `repeated` problem. A file's last line counts
// also without an LF after it. A directive that cannot be followed stays as
// a line and gives a problem. Each file's text is let go once its lines are
// in. A program that would pass max_program_characters ends the expansion
// at once: the result then holds no lines and its last problem is the
// `too_large` one (see program_too_large).
expanded_program expand_includes(text_view main_path, text_view main_source, const include_reader& read,
                                 const include_options& options = {});

// The problem that stopped the expansion of a program too large to be
// analysed; null for every other program.
const include_problem* program_too_large(const expanded_program& program);

// Where line `line` of the expanded text stands: the file's index and its
// line there. A line outside the expanded text is taken as the main file's.
line_origin origin_of_line(const expanded_program& program, int line);

// Appends the reference to line `line` of the expanded text: "N" for a line
// of the main file, "F:N" for line N of files[F].
void append_line_reference(text& out, const expanded_program& program, int line);

// The list of the files read that stands above the report of a program of
// several files: "Main file: PATH", then "File F: PATH" for each included
// file, each line ended by `line_break`.
text files_read_heading(const expanded_program& program, text_view line_break);

// "FILE:LINE: what happened" for one problem, naming the including file.
text include_problem_message(const expanded_program& program, const include_problem& problem);
// What happened, without the file and line.
text include_problem_reason(const expanded_program& program, const include_problem& problem);

// "\"NAME\" found as PATH (letter case differs)" for a directive's file
// found by ignoring letter case; the message with "FILE:LINE: " before it.
text include_case_reason(const include_case_note& note);
text include_case_message(const expanded_program& program, const include_case_note& note);

}  // namespace zp
