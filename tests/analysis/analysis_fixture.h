// Helpers shared by the analysis tests.
#pragma once

#include <string>

#include "analysis/analyse_source.h"
#include "analysis/line_scanner.h"

namespace zp {

inline const keyword_list& test_keywords() {
    static const keyword_list list = build_keyword_list();
    return list;
}

inline std::string narrow(text_view t) {
    return utf8_bytes(t);
}

// The lines one analysis appends to an empty view.
inline std::vector<text> report_lines(text_view source) {
    line_report_view view;
    analyse_source(source, view, test_keywords());
    return view.lines();
}

// The table text of a report: its lines from the header on.
inline std::vector<text> table_lines(text_view source) {
    std::vector<text> lines = report_lines(source);
    return std::vector<text>(lines.begin() + 8, lines.end());
}

}  // namespace zp
