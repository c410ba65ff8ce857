// What a program means to the tool, as one text: its census, its rows with
// their lines, and its diagnostics with their lines and messages (columns
// left out). Two texts that compare equal mean the same program; the tests
// and the fuzz target of the layout check that laying a program out keeps it.
#pragma once

#include <string>

#include "analysis/diagnostics.h"
#include "analysis/source_lines.h"
#include "analysis/xref_model.h"

namespace zp::testing_support {

inline std::string program_meaning(text_view source, const keyword_list& keywords) {
    const xref_model model = analyse_program(source, keywords);
    const census_counts& c = model.census;
    std::string out = std::to_string(c.functions) + " " + std::to_string(c.cfunctions) + " " + std::to_string(c.csubs) + " " +
                      std::to_string(c.subroutines) + " " + std::to_string(c.fonts) + "\n";
    for (const xref_row& row : model.rows) {
        out += std::to_string(static_cast<int>(row.scope)) + " " + utf8_bytes(scope_text(model, row)) + "|" +
               utf8_bytes(row_name(model, row)) + "|" + utf8_bytes(shown_marker_text(row.marker)) + "|";
        for (int line : row_lines(model, row)) out += std::to_string(line) + " ";
        out += "\n";
    }
    text storage;
    const std::vector<text_view> lines = source_lines(source, storage);
    for (const diagnostic& d : program_diagnostics(model, build_symbols(model, lines), lines, nullptr, default_severities()))
        out += std::string(diagnostic_code_name(d.code)) + "@" + std::to_string(d.at.line) + " " + utf8_bytes(d.message) + "\n";
    return out;
}

}  // namespace zp::testing_support
