// File names between the core's UTF-16 texts and the bytes POSIX systems
// name files with. Bytes that are not UTF-8 travel as lone surrogates
// U+DC80..U+DCFF (one per byte) and come back as the same bytes, so every
// file that exists can be named, whatever its bytes.
#pragma once

#include <string>
#include <string_view>

#include "text/text.h"

namespace zp {

// The bytes as a text: UTF-8 sequences decoded, every byte outside a valid
// sequence carried as U+DC00 + the byte.
text text_from_name_bytes(std::string_view bytes);

// The inverse: UTF-8 of the text, U+DC80..U+DCFF written as the byte they
// carry; any other lone surrogate becomes U+FFFD.
std::string name_bytes(text_view name);

// The name as it is shown: carried bytes become U+FFFD.
text shown_name(text_view name);

}  // namespace zp
