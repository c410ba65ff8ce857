// Escaping and UTF-8 encoding of texts for web pages and drawings.

#include "formats/visible_text.h"

#include <charconv>

#include "text/utf8_code.h"
#include "text/visible_controls.h"

namespace zp {

namespace {

// The character a page shows for c: a control character's stand-in, the
// replacement character for a noncharacter.
char32_t visible(char32_t c) {
    // The mask drops the lowest bit, so the test catches the last two code points of any plane:
    // 0x1FFFF & 0xFFFE is 0xFFFE.
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) return 0xFFFD;
    return visible_control(c);
}

template <bool escape>
void append_text(std::string& out, text_view t) {
    out.reserve(out.size() + t.size());
    for (std::size_t k = 0; k < t.size(); ++k) {
        const char16_t unit = t[k];
        // Tabs and line breaks fail this test too, so they take the slower path through visible().
        if (unit < 0x80 && unit >= 0x20 && unit != 0x7F) {
            if constexpr (escape) {
                switch (unit) {
                    // Each continue here goes on with the for loop, so the raw character is not
                    // appended after its reference.
                    case u'&': out += "&amp;"; continue;
                    case u'<': out += "&lt;"; continue;
                    case u'>': out += "&gt;"; continue;
                    case u'"': out += "&quot;"; continue;
                    case u'\'': out += "&#39;"; continue;
                    default: break;
                }
            }
            out += static_cast<char>(unit);
            continue;
        }
        const code_point_step step = next_code_point(t, k);
        append_utf8(out, visible(step.valid ? step.code_point : replacement_character));
        // The loop's own ++k counts one unit: a step of length 2 adds 1 here and 1 there.
        k += step.length - 1;
    }
}

}  // namespace

void append_html_escaped(std::string& out, text_view t) { append_text<true>(out, t); }

void append_visible_utf8(std::string& out, text_view t) { append_text<false>(out, t); }

void append_number(std::string& out, long long n) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars has room;
    // it writes no terminating zero, hence the append up to end.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

}  // namespace zp
