// The table of output formats.

#include "cli/format_table.h"

#include "formats/dot_output.h"

namespace zp {

namespace {

// The output path goes unnamed since the graph does not depend on it. The DOT text is built whole
// and reaches the sink in one call.
format_outcome write_dot_format(const analysed_program& program, text_view, const byte_sink& out) {
    out(dot_output(program.model, program.source));
    return {};
}

// Fields not given here take false from the struct. A caller tests is_site before calling write,
// which is null for html.
constexpr output_format formats[] = {
    {.name = "report", .write = write_report_format, .needs_positions = false, .reads_source = false},
    {.name = "json", .write = write_json_format, .needs_positions = true, .reads_source = true, .lists_diagnostics = true,
     .shows_diagnostics = true},
    {.name = "tags", .write = write_tags_format, .needs_positions = false, .reads_source = true, .takes_several_files = true},
    {.name = "check", .write = write_check_format, .needs_positions = true, .reads_source = true, .lists_diagnostics = true,
     .shows_diagnostics = true},
    {.name = "sarif", .write = write_sarif_format, .needs_positions = true, .reads_source = true, .lists_diagnostics = true,
     .shows_diagnostics = true},
#ifndef _WIN32
    {.name = "html", .write = nullptr, .needs_positions = false, .reads_source = true, .is_site = true, .lists_diagnostics = true,
     .shows_diagnostics = true},
#endif
    {.name = "dot", .write = write_dot_format, .needs_positions = true, .reads_source = true},
    {.name = "source", .write = write_source_format, .needs_positions = false, .reads_source = true, .lays_out = true},
};

}  // namespace

// The comparison is exact, so "JSON" finds nothing. The pointer leads into a static table and
// stays valid for the whole run.
const output_format* find_output_format(std::string_view name) {
    for (const output_format& format : formats)
        if (format.name == name) return &format;
    return nullptr;
}

// Follows the table's order: report|json|tags and so on.
std::string output_format_names() {
    std::string names;
    for (const output_format& format : formats) {
        if (!names.empty()) names += '|';
        names += format.name;
    }
    return names;
}

// The member pointer picks the column to test: takes_several_files gives "tags". The inner +=
// returns names, so the separator lands before the name.
std::string output_format_names(bool output_format::*property) {
    std::string names;
    for (const output_format& format : formats)
        if (format.*property) (names += names.empty() ? "" : " or ") += format.name;
    return names;
}

}  // namespace zp
