// Helpers shared by the analysis tests.
#pragma once

#include <string>

#include "analysis/xref_model.h"
#include "analysis/line_scanner.h"
#include "analysis/report_text.h"

namespace zp {

inline const keyword_list& test_keywords() {
    static const keyword_list list = build_keyword_list();
    return list;
}

inline std::string narrow(text_view t) {
    return utf8_bytes(t);
}

// The parts of a text between its line breaks (CR LF, or LF alone).
inline std::vector<text> text_lines(text_view t) {
    std::vector<text> lines;
    for (;;) {
        const std::size_t lf = t.find(u'\n');
        text_view line = t.substr(0, lf);
        if (lf != text_view::npos && !line.empty() && line.back() == u'\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (lf == text_view::npos) return lines;
        t.remove_prefix(lf + 1);
    }
}

// The lines of a source's report as a desktop shows them: an empty line, the
// summary block, an empty line and the table.
inline std::vector<text> report_lines(text_view source) {
    return text_lines(report_text(analyse_program(source, test_keywords(), analysis_options{.positions = false}), u"\n"));
}

// The table text of a report: its lines from the header on.
inline std::vector<text> table_lines(text_view source) {
    std::vector<text> lines = report_lines(source);
    return std::vector<text>(lines.begin() + 8, lines.end());
}

}  // namespace zp
