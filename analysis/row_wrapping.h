// Wrapping the report's row texts at 82 characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/text.h"

namespace zp {

// The longest row, line feed included, that the report shows unwrapped.
constexpr std::size_t report_row_limit = 82;

// One row text (beginning with its line feed) wrapped for an entry width.
text wrap_row(text_view row_text, int entry_width);
// The same for the bytes of an ASCII row text.
std::string wrap_row(std::string_view row_text, int entry_width);

}  // namespace zp
