// The table from which the command picks the format that --format names.
//
// cli/ is the command, a front end on formats/, site/ and files/: its
// options and the table below, the one place where a format is chosen (the
// site is the entry that writes a folder).
#pragma once

#include <string>
#include <string_view>

#include "formats/output_formats.h"

namespace zp {

struct output_format {
    std::string_view name;
    // `output_path` is the OUT of -o, empty for standard output. Null for
    // the site.
    format_outcome (*write)(const analysed_program& program, text_view output_path, const byte_sink& out);
    bool needs_positions;  // the analysis then records the counted words' positions
    bool reads_source;     // the source text is kept for it
    // The HTML site: a folder of pages (-o FOLDER) that shows every file's
    // own text, written by the command rather than as one stream of bytes.
    bool is_site = false;
    bool lists_diagnostics = false;  // --severity sets what it lists
    bool takes_several_files = false;  // several FILEs and -R FOLDER make one output
    // It shows the diagnostics, notes included (the site marks them, unchanged by
    // --severity); for the others the include notes go to standard error.
    bool shows_diagnostics = false;
    // The program laid out: the source is read as text in its own encoding, which the output keeps.
    bool lays_out = false;
};

// The format of that name; null when there is none.
const output_format* find_output_format(std::string_view name);
// The names of the formats this build writes, joined by "|", for the help and
// for messages.
std::string output_format_names();
// The names of the formats that have the property, joined by " or ", for messages.
std::string output_format_names(bool output_format::*property);

}  // namespace zp
