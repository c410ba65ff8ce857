// Completion: the names the scope of a position can reach and the keywords,
// those that begin with the word typed so far.
#pragma once

#include "lsp/requests.h"
#include "lsp/symbol_place.h"

namespace zp::lsp {

// The completions at `position` of `document`, at `place` of its analysis:
// names before keywords, the keywords written as the document writes its
// keywords; none inside strings and comments.
completion_answer completions_at(const document_text& document, const request_place& place, text_position position,
                                 position_encoding encoding);

}  // namespace zp::lsp
