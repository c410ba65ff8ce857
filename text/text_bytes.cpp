// Decoding texts from outside bytes: whole, or up to the first zero or a limit.

#include "text/platform_text.h"
#include "text/text.h"

namespace zp {

// Turns a byte buffer into a text in the given encoding. One function finds where the text ends
// and hands that prefix to the other, which decodes every byte it gets, through the platform's
// converters for UTF-8 and ANSI and by hand for UTF-16.
text decoded_text(std::string_view buffer, text_encoding encoding) {
    if (encoding != text_encoding::utf16) return encoding == text_encoding::utf8 ? decode_utf8(buffer) : decode_ansi(buffer);
    text out(buffer.size() / 2, u'\0');
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = char16_t(static_cast<unsigned char>(buffer[2 * k]) | (static_cast<unsigned char>(buffer[2 * k + 1]) << 8));
    return out;
}

text text_from_bytes(std::string_view buffer, long long limit, text_encoding encoding) {
    if (encoding == text_encoding::utf16) {
        std::size_t units = 0;
        // Both bytes of a unit must be zero to end the text, since ASCII characters have a zero
        // high byte: 41 00 00 00 stops after one unit.
        while (2 * units + 1 < buffer.size() && (limit < 0 || units < static_cast<unsigned long long>(limit)) &&
               (buffer[2 * units] != '\0' || buffer[2 * units + 1] != '\0'))
            ++units;
        return decoded_text(buffer.substr(0, 2 * units), encoding);
    }
    if (limit >= 0 && static_cast<unsigned long long>(limit) < buffer.size()) buffer = buffer.substr(0, limit);
    return decoded_text(buffer.substr(0, buffer.find('\0')), encoding);
}

}  // namespace zp
