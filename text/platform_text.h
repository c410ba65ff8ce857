// The services each platform gives the text primitives: case mapping and the
// UTF-8 and ANSI converters.
#pragma once

#include <string>
#include <string_view>

namespace zp {

std::u16string decode_utf8(std::string_view bytes);
std::u16string decode_ansi(std::string_view bytes);

}  // namespace zp
