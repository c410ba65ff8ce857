// Reading the cross-reference model's rows and procedures.

#include "analysis/xref_model.h"

#include <algorithm>

namespace zp {

text_view shown_marker_text(shown_marker marker) {
    switch (marker) {
        case shown_marker::procedure: return u"Fn";
        case shown_marker::label: return u"Lbl";
        case shown_marker::undeclared: return u"***";
        case shown_marker::none: break;
    }
    // `none` leaves the switch to land here, as would a value outside the enum, so the result is
    // an empty view and not a missing return.
    return u"";
}

// The view points into `model.characters` and owns nothing: it must not outlive the model or a
// change to that buffer.
text_view procedure_name(const xref_model& model, const procedure_entry& procedure) {
    return text_view(model.characters).substr(procedure.name_start, procedure.name_length);
}

std::vector<bool> unscanned_body_lines(const xref_model& model) {
    // One element more than there are lines, so that 1-based line numbers index directly; element
    // 0 stays false.
    std::vector<bool> unscanned(static_cast<std::size_t>(model.line_count) + 1, false);
    // The bounds are clamped to the model's lines so that no write falls outside the vector: a
    // body from 3 to 5 in a model of 4 lines marks 3 and 4.
    for (const procedure_entry& p : model.procedures)
        for (int line = std::max(p.body_first_line, 1); p.body_first_line > 0 && line <= std::min(p.body_last_line, model.line_count); ++line)
            unscanned[line] = true;
    return unscanned;
}

text_view scope_text(const xref_model& model, const xref_row& row) {
    switch (row.scope) {
        case scope_kind::global: return u"Global";
        case scope_kind::main_level: return u"!";
        case scope_kind::procedure: break;
    }
    return text_view(model.characters).substr(row.scope_name_start, row.scope_name_length);
}

text_view row_name(const xref_model& model, const xref_row& row) {
    return text_view(model.characters).substr(row.name_start, row.name_length);
}

// `first_line` is an index into `model.lines`, not a source line number. Only `line_count`
// elements are taken, which keeps a block's spare room out of the span.
std::span<const int> row_lines(const xref_model& model, const xref_row& row) {
    return std::span<const int>(model.lines).subspan(row.first_line, row.line_count);
}

std::span<const word_position> row_positions(const xref_model& model, const xref_row& row) {
    return std::span<const word_position>(model.positions).subspan(row.first_position, row.position_count);
}

}  // namespace zp
