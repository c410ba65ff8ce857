// The links of a document's #INCLUDE lines to the files they name.
#pragma once

#include <vector>

#include "lsp/requests.h"

namespace zp::lsp {

// The links of the #INCLUDE lines of `document`, the file at `own_path` in
// the program of `main_path`: each names the file the analysis would read
// (found with letter case ignored when it is not there as written), and only
// one inside `roots`, the include folders.
std::vector<document_link_answer> include_links(const document_text& document, const text& own_path, const text& main_path,
                                                const text& drive_root, const std::vector<text>& roots, position_encoding encoding);

}  // namespace zp::lsp
