// The dialect's built-in reserved words: the keyword text compiled into the
// program (nine LF-separated fields, CR LF line ends) and the keyword list
// built from it.
#pragma once

#include "text/keyword_list.h"

namespace zp {

extern const char builtin_keyword_text[];

// The list of the words of fields 3, 5 and 7 of the built-in text.
keyword_list build_keyword_list();

}  // namespace zp
