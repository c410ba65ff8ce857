// The table of output formats.

#include "cli/format_table.h"

#include "formats/dot_output.h"

namespace zp {

namespace {

format_outcome write_dot_format(const analysed_program& program, text_view, const byte_sink& out) {
    out(dot_output(program.model, program.source));
    return {};
}

constexpr output_format formats[] = {
    {"report", write_report_format, false, false},
    {"json", write_json_format, true, true, false, true},
    {"tags", write_tags_format, false, true, false, false, true},
    {"check", write_check_format, true, true, false, true},
    {"sarif", write_sarif_format, true, true, false, true},
#ifndef _WIN32
    {"html", nullptr, false, true, true},
#endif
    {"dot", write_dot_format, false, true},
};

}  // namespace

const output_format* find_output_format(std::string_view name) {
    for (const output_format& format : formats)
        if (format.name == name) return &format;
    return nullptr;
}

std::string output_format_names() {
    std::string names;
    for (const output_format& format : formats) {
        if (!names.empty()) names += '|';
        names += format.name;
    }
    return names;
}

std::string output_format_names(bool output_format::*property) {
    std::string names;
    for (const output_format& format : formats)
        if (format.*property) (names += names.empty() ? "" : " or ") += format.name;
    return names;
}

}  // namespace zp
