// The call hierarchy of a program's procedures: the item of a procedure or
// of the main program level, its callers and its callees.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lsp/requests.h"
#include "lsp/symbol_place.h"

namespace zp::lsp {

// The item of the procedure under the place; nothing when no procedure's name stands there.
std::optional<call_item_answer> call_item_at(const request_place& place, position_encoding encoding);

// The callers of procedure `procedure` of the program, one entry for each
// caller and file the calls stand in, added to `out`; `seen` holds the
// entries added already, so that a caller in a file that several programs
// include is listed once.
void add_incoming_calls(const program_snapshot& program, int procedure, position_encoding encoding,
                        std::vector<incoming_call_answer>& out, std::set<std::string>& seen);
// The procedures that procedure `procedure` (-1: the main program level) calls, with the calls' places.
std::vector<outgoing_call_answer> outgoing_calls_of(const program_snapshot& program, int procedure, position_encoding encoding);

}  // namespace zp::lsp
