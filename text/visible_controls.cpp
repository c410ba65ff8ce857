// Control characters and their stand-ins.

#include "text/visible_controls.h"

namespace zp {

char32_t visible_control(char32_t c) {
    if (c == u'\t') return c;
    // The control pictures follow C0 order, so 0x0D gives U+240D.
    if (c < 0x20) return 0x2400 + c;
    if (c == 0x7F) return 0x2421;
    if (c >= 0x80 && c < 0xA0) return 0xFFFD;
    return c;
}

text with_visible_controls(text_view t) {
    text out(t);
    for (char16_t& unit : out) unit = static_cast<char16_t>(visible_control(unit));
    return out;
}

}  // namespace zp
