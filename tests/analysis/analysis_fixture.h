// Helpers shared by the analysis tests.
#pragma once

#include <string>
#include <vector>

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

// "scope|name|marker|lines " of a row.
inline std::string row_summary(const xref_model& model, const xref_row& row) {
    std::string out = narrow(scope_text(model, row)) + "|" + narrow(row_name(model, row)) + "|" +
                      narrow(shown_marker_text(row.marker)) + "|";
    for (int line : row_lines(model, row)) out += std::to_string(line) + " ";
    return out;
}

// Everything the model holds, as one text, so that two models compare at once.
inline std::string model_dump(const xref_model& model) {
    const census_counts& c = model.census;
    std::string out = std::to_string(model.line_count) + " lines, census " + std::to_string(c.functions) + " " +
                      std::to_string(c.cfunctions) + " " + std::to_string(c.csubs) + " " + std::to_string(c.subroutines) + " " +
                      std::to_string(c.fonts) + ", widths " + std::to_string(model.name_width) + " " +
                      std::to_string(model.entry_width) + "\n";
    for (const procedure_entry& p : model.procedures)
        out += narrow(procedure_kind_name(p.kind)) + " " + narrow(procedure_name(model, p)) + " " + std::to_string(p.header_line) +
               "-" + std::to_string(p.end_line) + " body " + std::to_string(p.body_first_line) + "-" +
               std::to_string(p.body_last_line) + "\n";
    for (const xref_row& row : model.rows) {
        out += std::to_string(static_cast<int>(row.scope)) + " " + row_summary(model, row) + "@";
        for (const word_position& p : row_positions(model, row))
            out += std::to_string(p.line) + ":" + std::to_string(p.column) + "+" + std::to_string(p.length) + " ";
        out += "\n";
    }
    return out;
}

}  // namespace zp
