// The text of one open document and the protocol's edits of it: positions
// as line and character in the negotiated encoding, lines ended by LF
// (a CR before the LF belongs to the line's end, as the analysis removes it).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "lsp/positions.h"
#include "text/text.h"

namespace zp::lsp {

struct text_position {
    long long line = 0;       // 0-based
    long long character = 0;  // 0-based, in the negotiated encoding
};

struct text_range {
    text_position start, end;
};

// The text as the editor sent it, each Ctrl-Z a space.
struct document_text {
    std::shared_ptr<const text> content = std::make_shared<const text>();
    std::vector<std::size_t> line_starts{0};  // offset of each line's first unit
};

document_text make_document_text(text content);

int line_count(const document_text& document);
// Line `line` without its LF and without a CR before it.
text_view line_text(const document_text& document, long long line);

// The offset of a position, or nothing when its line lies past the end of
// the document. A character past the end of its line means the line's end;
// a position on the line after the last means the document's end.
std::optional<std::size_t> offset_of(const document_text& document, text_position position, position_encoding encoding);

// True when the position names a place in the document: its line exists and
// its character is not past the line's end.
bool is_inside(const document_text& document, text_position position, position_encoding encoding);

// One content change: the range replaced by new_text, or the whole text
// when there is no range. A range whose start lies after its end, or whose
// lines lie past the document, leaves the text unchanged and gives false.
bool apply_change(document_text& document, const std::optional<text_range>& range, text_view new_text,
                  position_encoding encoding);

}  // namespace zp::lsp
