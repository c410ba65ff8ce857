// Which programs an open file belongs to: the open documents and the
// workspace's programs are the roots of analyses, and a file that some of
// them include is answered from those programs rather than alone.
#pragma once

#include <string>
#include <vector>

#include "lsp/server.h"

namespace zp::lsp {

// True for an open document and for a program found in the workspace.
bool is_program_root(const server& state, const std::string& uri);

// The roots whose last analyses include `uri` as an included file (directly
// or through other includes): open ones first, then the workspace's, each
// in URI order. Empty when no program includes it.
std::vector<std::string> programs_including(const server& state, const std::string& uri);

// The program a request about `uri` is answered from: the first that
// includes it, or `uri` itself.
std::string root_for(const server& state, const std::string& uri);

// The program and every other that includes the file of `uri`.
std::vector<std::string> programs_of(const server& state, const std::string& uri);

}  // namespace zp::lsp
