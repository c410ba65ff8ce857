// The table of output formats and the line places they share.

#include "cli/output_formats.h"

namespace zp {

namespace {

// Name lookup and the joined name list both walk this table in row order.
constexpr output_format formats[] = {
    {"report", write_report_format, false, false},
    {"json", write_json_format, true, false},
    {"tags", write_tags_format, false, true},
};

}  // namespace

line_origin place_of_line(const analysed_program& program, int line) {
    if (program.includes == nullptr || line < 1 || std::size_t(line) > program.includes->origins.size())
        return line_origin{0, line};
    return program.includes->origins[std::size_t(line) - 1];
}

// The match is exact and case-sensitive; the result points into the static table, so callers never
// free it.
const output_format* find_output_format(std::string_view name) {
    for (const output_format& format : formats)
        if (format.name == name) return &format;
    return nullptr;
}

std::string output_format_names() {
    std::string names;
    for (const output_format& format : formats) {
        // No bar precedes the first name: "report|json|tags".
        if (!names.empty()) names += '|';
        names += format.name;
    }
    return names;
}

}  // namespace zp
