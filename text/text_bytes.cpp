// Decoding texts from outside bytes: the text ends before the first zero or at the limit.

#include "text/platform_text.h"
#include "text/text.h"

namespace zp {

text text_from_bytes(std::string_view buffer, long long limit, text_encoding encoding) {
    if (encoding == text_encoding::utf16) {
        text out;
        for (std::size_t k = 0; k + 1 < buffer.size(); k += 2) {
            if (limit >= 0 && out.size() >= static_cast<unsigned long long>(limit)) break;
            char16_t unit = char16_t(static_cast<unsigned char>(buffer[k]) | (static_cast<unsigned char>(buffer[k + 1]) << 8));
            if (unit == 0) break;
            out.push_back(unit);
        }
        return out;
    }
    if (limit >= 0 && static_cast<unsigned long long>(limit) < buffer.size()) buffer = buffer.substr(0, limit);
    std::size_t zero = buffer.find('\0');
    if (zero != std::string_view::npos) buffer = buffer.substr(0, zero);
    return encoding == text_encoding::utf8 ? decode_utf8(buffer) : decode_ansi(buffer);
}

}  // namespace zp
