// The output formats: the report, JSON and tags. Each one is a function that
// writes the cross-reference of an analysed program, from its model, as
// bytes. They take the model and present it, and know nothing of the command
// that picks one (cli/format_table.h) or of windows; files are named through
// files/ only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/program_includes.h"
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
    int threads = 0;  // for a format that works on several: 0 for one per core
    // The keyword files whose words joined the built-in list.
    std::vector<text> keyword_files = {};
};

// Where line `line` of the model stands: file index and the line in that file.
inline line_origin place_of_line(const analysed_program& program, int line) {
    return program.includes == nullptr ? line_origin{0, line} : origin_of_line(*program.includes, line);
}

using byte_sink = std::function<void(std::string_view bytes)>;
// What a format could not write, one message each; empty when the output is whole.
using left_out = std::vector<text>;

// The report, as the desktop program shows it: on standard output in UTF-8
// with LF line ends; into a file in the ANSI code page with CR LF, as the
// desktop program saves it. A program of several files lists them first and
// names its line references "N" (main file) or "F:N" (F-th included file).
left_out write_report_format(const analysed_program& program, text_view output_path, const byte_sink& out);
// The JSON document (docs/json-format.md).
left_out write_json_format(const analysed_program& program, text_view output_path, const byte_sink& out);
// A tags file in the extended ctags format, sorted. A tag in a file whose
// name a tags line cannot hold (a tab, a line break) is left out and said.
left_out write_tags_format(const analysed_program& program, text_view output_path, const byte_sink& out);

}  // namespace zp
