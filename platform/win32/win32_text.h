// Texts between the core's UTF-16 strings and the Win32 wide-character calls
// (both are UTF-16 code units on Windows).
#pragma once

#include <string>

#include "text/text.h"

namespace zp {

inline std::wstring wide(text_view t) { return std::wstring(t.begin(), t.end()); }

inline text from_wide(const wchar_t* units, std::size_t count) {
    return text(reinterpret_cast<const char16_t*>(units), count);
}

inline text from_wide(const std::wstring& s) { return from_wide(s.data(), s.size()); }

// The system's message for a Win32 error code, without its trailing line break.
text system_reason(unsigned long error_code);

}  // namespace zp
