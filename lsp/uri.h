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

// Where a document stands for its #INCLUDE lines: the path of a file: URI;
// for another one (an unsaved "untitled:" document) its last part in
// `unsaved_folder`; the empty text when there is no such folder.
text document_path(std::string_view uri, text_view unsaved_folder);

}  // namespace zp::lsp
