// The line model of the report view.

#include "analysis/report_view.h"

namespace zp {

// Keeps text as a vector of lines: appended text is cut at its line breaks and joined again with
// CR LF, so a lone LF comes back as CR LF.
std::vector<text> split_lines(text_view t) {
    std::vector<text> parts;
    std::size_t begin = 0;
    for (std::size_t lf = t.find(u'\n'); lf != text_view::npos; lf = t.find(u'\n', begin)) {
        // An empty line has lf equal to begin; without that test, an LF at index 0 would read
        // before the text.
        std::size_t end = (lf > begin && t[lf - 1] == u'\r') ? lf - 1 : lf;
        parts.emplace_back(t.substr(begin, end - begin));
        begin = lf + 1;
    }
    // Added even when nothing is left: "a\n" gives "a" and an empty part, an empty text one empty
    // part.
    parts.emplace_back(t.substr(begin));
    return parts;
}

text join_lines(const std::vector<text>& lines) {
    std::size_t size = 0;
    // Counts one CR LF more than is written, so the reserved size suffices.
    for (const text& line : lines) size += line.size() + 2;
    text out;
    out.reserve(size);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) out.append(u"\r\n");
        out.append(lines[k]);
    }
    return out;
}

void line_report_view::clear() { lines.clear(); }

void line_report_view::append_line(text_view line) {
    for (text& part : split_lines(line)) lines.push_back(std::move(part));
}

text line_report_view::whole_text() const { return join_lines(lines); }

}  // namespace zp
