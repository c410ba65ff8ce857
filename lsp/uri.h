// file: URIs and the paths they name. Paths use "/" (a Windows drive path
// keeps its letter and colon: file:///C:/x.bas is C:/x.bas).
#pragma once

#include <string>
#include <string_view>

#include "text/text.h"

namespace zp::lsp {

// The path of a file: URI, or the empty text for any other URI.
text path_of_uri(std::string_view uri);
std::string uri_of_path(text_view path);

}  // namespace zp::lsp
