// Text for web pages and drawings: UTF-16 texts written as UTF-8, the
// characters a page may not hold (controls, unpaired surrogates,
// noncharacters) shown as visible stand-ins, and for pages every character
// that HTML gives a meaning escaped. The DOT output and the site share it.
#pragma once

#include <string>

#include "text/text.h"

namespace zp {

// Appends t as UTF-8, with &, <, >, " and ' written as character references.
void append_html_escaped(std::string& out, text_view t);

// Appends t as UTF-8 with the same stand-ins but nothing escaped, for DOT labels
// and other texts that do their own quoting.
void append_visible_utf8(std::string& out, text_view t);

// Appends a decimal number.
void append_number(std::string& out, long long n);

}  // namespace zp
