// Formatting of an open document's text as edits of the lines that change.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "analysis/program_layout.h"
#include "lsp/requests.h"

namespace zp::lsp {

// The edits that lay out the document's lines, those of `range` only when
// there is one (a range that ends at the start of a line leaves that line out).
std::vector<text_edit> formatting_edits(const document_text& document, const keyword_list& keywords, const layout_options& options,
                                        const std::optional<text_range>& range, position_encoding encoding);
// The edit of the indentation of the line at `position`, after `typed` was typed there:
// after Enter ("\n"), or after a character that ends a line that closes or divides a block.
std::vector<text_edit> on_type_formatting_edits(const document_text& document, const keyword_list& keywords,
                                                const layout_options& options, text_position position, std::string_view typed,
                                                position_encoding encoding);

}  // namespace zp::lsp
