// The line model of the report view, and a source's report appended to a view.

#include "shell/report_view.h"

#include <algorithm>

#include "analysis/report_text.h"

namespace zp {

// Keeps a report as lines joined by LF in one string, with the line count beside it, and hands it
// out again as CR LF text or separate lines. analyse_source renders a whole report and passes it
// on as a single append_line call, which the view splits.
std::vector<text> split_lines(text_view t) {
    std::vector<text> parts;
    for_each_line_part(t, [&](text_view part) { parts.emplace_back(part); });
    return parts;
}

void line_report_view::clear() {
    content_.clear();
    line_count_ = 0;
}

void line_report_view::append_line(text_view line) {
    // Room for the whole text at once: a long report is not held twice while the view grows.
    const std::size_t needed = content_.size() + line.size() + 1;
    if (needed > content_.capacity()) content_.reserve(std::max(needed, content_.capacity() * 2));
    for_each_line_part(line, [&](text_view part) {
        // The count decides, not the content: after one empty line the content is still empty, yet
        // a following "a" must give "\na", two lines.
        if (line_count_++ > 0) content_.push_back(u'\n');
        content_.append(part);
    });
}

text line_report_view::whole_text() const {
    text out;
    // Each break grows from LF to CR LF, so one extra character per line is enough.
    out.reserve(content_.size() + line_count_);
    bool first = true;
    for_each_line([&](text_view line) {
        if (!first) out.append(u"\r\n");
        out.append(line);
        first = false;
    });
    return out;
}

std::vector<text> line_report_view::lines() const {
    std::vector<text> out;
    out.reserve(line_count_);
    for_each_line([&](text_view line) { out.emplace_back(line); });
    return out;
}

control_lines::insertion control_lines::append(bool control_has_text, text_view line) {
    // Two empty lines in a row: the first is held, the second returns {true, true} and its break
    // makes both visible.
    if (!control_has_text && !empty_line_held_ && line.empty()) {
        empty_line_held_ = true;
        return {false, false};
    }
    const bool break_first = control_has_text || empty_line_held_;
    empty_line_held_ = false;
    return {true, break_first};
}

void analyse_source(text_view source, report_view& view, const keyword_list& keywords) {
    const xref_model model = analyse_program(source, keywords, analysis_options{.positions = false});
    view.append_line(report_text(model, u"\n"));
}

}  // namespace zp
