// Signature help: the header of the procedure whose arguments are being
// written at a position, and the argument the position lies in.
#pragma once

#include <optional>

#include "lsp/program_snapshot.h"
#include "lsp/requests.h"

namespace zp::lsp {

// The signature of the call open at `position` of `document` (the line as it
// is now: the call is mostly being typed and not analysed yet), the program's
// file; none when no procedure of the program is called there. A position
// outside the document is an invalid request.
std::optional<signature_answer> signature_at(const document_text& document, const program_snapshot& program, text_position position,
                                             position_encoding encoding);

}  // namespace zp::lsp
