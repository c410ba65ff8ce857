// The #INCLUDE lines that a rename or move of files must mend.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lsp/program_snapshot.h"
#include "lsp/requests.h"

namespace zp::lsp {

// The text of a program's file by its URI and path; null when it cannot be read.
using file_text_lookup = std::function<std::shared_ptr<const text>(const std::string& uri, text_view path)>;

// The edits of the #INCLUDE lines of the programs' files after `moves`;
// nothing when no line needs one.
std::optional<workspace_edit> include_line_renames(const std::vector<file_move>& moves,
                                                   const std::map<std::string, std::shared_ptr<const program_snapshot>>& programs,
                                                   const file_text_lookup& file_text, position_encoding encoding);

}  // namespace zp::lsp
