// The changes made to a document since an analysis: each replaced range and
// the shape of its new text, so that positions of the analysed text can be
// moved to the current one, and back, while a newer analysis is running.
// Positions are 0-based lines and UTF-16 columns.
#pragma once

#include <optional>
#include <vector>

#include "lsp/document_text.h"

namespace zp::lsp {

struct recorded_edit {
    long long revision;          // the document's revision after the change
    text_position start, end;    // the replaced range, in the text before the change
    long long inserted_lines;    // line feeds in the new text
    long long last_line_length;  // units after the new text's last line feed (all of it when none)
};

// The change of `range` (in the document before it) to `new_text`.
recorded_edit record_edit(const document_text& before, const text_range& range, text_view new_text,
                          position_encoding encoding, long long revision);

// A position of the text before the edit in the text after it; a position
// inside the replaced range goes to the end of the new text.
text_position moved_forward(text_position position, const recorded_edit& edit);
// A position of the text after the edit in the text before it; nothing for
// a position inside the new text.
std::optional<text_position> moved_back(text_position position, const recorded_edit& edit);

}  // namespace zp::lsp
