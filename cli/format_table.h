// The table from which the command picks the format that -f names.
//
// cli/ is the command, a front end on formats/ and files/: its options, the
// table below and, for now, the HTML site and the DOT call graph.
#pragma once

#include <string>
#include <string_view>

#include "formats/output_formats.h"

namespace zp {

struct output_format {
    std::string_view name;
    // `output_path` is the OUT of -o ("-" for standard output written as
    // a file would be), empty without -o.
    left_out (*write)(const analysed_program& program, text_view output_path, const byte_sink& out);
    bool needs_positions;  // the analysis then records the counted words' positions
    bool reads_source;     // the source text is kept for it
};

// The format of that name; null when there is none.
const output_format* find_output_format(std::string_view name);
// The names, joined by "|", for the help text.
std::string output_format_names();

}  // namespace zp
