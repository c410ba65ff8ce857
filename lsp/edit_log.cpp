// Moving positions across recorded edits.

#include "lsp/edit_log.h"

#include <algorithm>

namespace zp::lsp {

namespace {

// Records the shape of an edit and moves positions across it in either direction. record_edit
// needs the document as it was before the change, since it converts the client's columns to UTF-16
// against that text. Both moves leave positions before the edit alone and shift those after it, by
// lines and, on the edit's last line, also by columns. Across several edits, moved_forward has to
// take them oldest first and moved_back newest first.
bool before(const text_position& a, const text_position& b) {
    return a.line != b.line ? a.line < b.line : a.character < b.character;
}

// The position as a UTF-16 column on its line of the document.
text_position in_units(const document_text& document, text_position position, position_encoding encoding) {
    const std::optional<std::size_t> offset = offset_of(document, position, encoding);
    if (!offset) return position;
    const auto line = std::upper_bound(document.line_starts.begin(), document.line_starts.end(), *offset) - document.line_starts.begin() - 1;
    return {static_cast<long long>(line), static_cast<long long>(*offset - document.line_starts[line])};
}

text_position new_text_end(const recorded_edit& edit) {
    // From a start at (2,4), "xyz" ends at (2,7), while "x\nyz" ends at (3,2), as its last line
    // begins at column 0.
    return {edit.start.line + edit.inserted_lines, edit.inserted_lines ? edit.last_line_length : edit.start.character + edit.last_line_length};
}

}  // namespace

recorded_edit record_edit(const document_text& before_change, const text_range& range, text_view new_text,
                          position_encoding encoding, long long revision) {
    const long long lines = std::count(new_text.begin(), new_text.end(), u'\n');
    const std::size_t last = new_text.rfind(u'\n');
    const auto last_length = static_cast<long long>(last == text_view::npos ? new_text.size() : new_text.size() - last - 1);
    return {revision, in_units(before_change, range.start, encoding), in_units(before_change, range.end, encoding), lines, last_length};
}

text_position moved_forward(text_position position, const recorded_edit& edit) {
    if (before(position, edit.start)) return position;
    const text_position end = new_text_end(edit);
    if (before(position, edit.end)) return end;
    // When (1,2)-(1,5) becomes "x", the new text ends at (1,3), so (1,7) moves to column 3 + 7 - 5
    // = 5. At a pure insertion, a position right at the start lands after the inserted text.
    if (position.line == edit.end.line) return {end.line, end.character + position.character - edit.end.character};
    return {position.line + end.line - edit.end.line, position.character};
}

std::optional<text_position> moved_back(text_position position, const recorded_edit& edit) {
    if (before(position, edit.start)) return position;
    const text_position end = new_text_end(edit);
    // A pure deletion has no new text to be inside of, so a position at its start goes back to the
    // end of the removed range.
    if (before(position, end)) return std::nullopt;
    if (position.line == end.line) return text_position{edit.end.line, edit.end.character + position.character - end.character};
    return text_position{position.line - end.line + edit.end.line, position.character};
}

}  // namespace zp::lsp
