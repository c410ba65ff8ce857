// Windows-1252, the single-byte code page that stands for ANSI off Windows.
#pragma once

#include <string>
#include <string_view>

namespace zp {

std::u16string decode_windows_1252(std::string_view bytes);
// Unrepresentable characters become '?', the code page's default character.
std::string encode_windows_1252(std::u16string_view t);

}  // namespace zp
