// The table of output formats.

#include "cli/format_table.h"

namespace zp {

namespace {

constexpr output_format formats[] = {
    {"report", write_report_format, false, false},
    {"json", write_json_format, true, false},
    {"tags", write_tags_format, false, true},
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

}  // namespace zp
