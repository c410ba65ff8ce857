// The output formats: the report, JSON, tags, the check list and SARIF. Each one is a function that
// writes the cross-reference of an analysed program, from its model, as
// bytes. They take the model and present it, and know nothing of the command
// that picks one (cli/format_table.h) or of windows; files are named through
// files/ only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/diagnostics.h"
#include "analysis/program_includes.h"
#include "analysis/program_layout.h"
#include "analysis/report_text.h"
#include "analysis/xref_model.h"

namespace zp {

// What a format writes from.
struct analysed_program {
    const xref_model& model;
    // The files read: the main file as named on the command line ("-" for
    // standard input), then the included files.
    std::vector<text> files;
    // The origins of the lines when the program was read across its #INCLUDE
    // files; null for one file, whose line numbers are the model's.
    const expanded_program* includes = nullptr;
    // The analysed text, for a format that reads it (`reads_source`); else empty.
    text_view source = {};
    int threads = 0;  // for a format that works on several: 0 for one per usable CPU
    // The keyword files whose words joined the built-in list.
    std::vector<text> keyword_files = {};
    // The severity of each diagnostic code, for the formats that list diagnostics.
    diagnostic_severities severities = default_severities();
    // The main file's folder as an absolute path, for a format that names
    // the files from there (SARIF); the current folder for standard input.
    text main_folder = {};
    // For the laid-out source: the keywords of the analysis, the layout, and
    // how a text becomes the bytes of a file in the source's own encoding.
    const keyword_list* keywords = nullptr;
    layout_options layout = {};
    std::function<std::string(text_view)> source_bytes = {};
};

// Where line `line` of the model stands: file index and the line in that file.
inline line_origin place_of_line(const analysed_program& program, int line) {
    return program.includes == nullptr ? line_origin{0, line} : origin_of_line(*program.includes, line);
}

using byte_sink = std::function<void(std::string_view bytes)>;
// What a format could not write, one message each; empty when the output is whole.
using left_out = std::vector<text>;
// What writing a format gave: what it left out, whether it listed an
// error or a warning (the check format's findings), and a line for standard
// error once the output is written (the check format's counts), or nothing.
struct format_outcome {
    left_out missing;
    bool findings = false;
    std::string summary = {};
};

// The diagnostics of the analysed program, from its source (`reads_source`).
std::vector<diagnostic> diagnostics_of(const analysed_program& program);

// The report, as the desktop program shows it: on standard output in UTF-8
// with LF line ends; into a file in the ANSI code page with CR LF, as the
// desktop program saves it. A program of several files lists them first and
// names its line references "N" (main file) or "F:N" (F-th included file).
format_outcome write_report_format(const analysed_program& program, text_view output_path, const byte_sink& out);
// The JSON document (docs/json-format.md).
format_outcome write_json_format(const analysed_program& program, text_view output_path, const byte_sink& out);
// A tags file in the extended ctags format, sorted with letter case folded
// (as readtags -i and vim's tagcase=ignore search it); a name that ends in a
// type suffix also has a tag without it, whose field "suffix:" tells the
// suffix. A tag in a file whose name a tags line cannot hold (a tab, a line
// break) is left out and said.
format_outcome write_tags_format(const analysed_program& program, text_view output_path, const byte_sink& out);
// The tags of several programs gathered for one tags file, then written as
// write_tags_format writes one program's.
struct project_tags {
    std::vector<std::string> lines;  // unsorted
    left_out missing;
};
// Adds the tags of the program's files that `taken` marks (by index into
// `program.files`; every file when `taken` is empty), so that a file that
// several programs include gives its tags once.
void add_program_tags(project_tags& into, const analysed_program& program, text_view output_path,
                      const std::vector<bool>& taken);
format_outcome write_project_tags(project_tags tags, const byte_sink& out);
// One line per diagnostic, in source order, as compilers print them:
// "FILE:LINE:COLUMN: SEVERITY: MESSAGE [CODE]", line and column counted from
// 1, the column in characters; nothing for a clean program. The summary
// counts them: "N errors, N warnings, N notes".
format_outcome write_check_format(const analysed_program& program, text_view output_path, const byte_sink& out);
// The same diagnostics as a SARIF 2.1.0 log for code-scanning services: one
// run, a rule for each code, file names relative to the main file's folder
// (the base SRCROOT, given as a file URI).
format_outcome write_sarif_format(const analysed_program& program, text_view output_path, const byte_sink& out);
// The program itself laid out (program_layout.h), as the bytes of a file in
// the encoding it was read in, its line ends as they were.
format_outcome write_source_format(const analysed_program& program, text_view output_path, const byte_sink& out);

}  // namespace zp
