// Control characters shown by visible stand-ins, so that a text taken from
// outside (a file name, an #INCLUDE line) that is put into a message can
// neither start a line of its own nor drive the terminal it is printed on.
#pragma once

#include "text/text.h"

namespace zp {

// The stand-in for a control character: C0 controls but the tab, and DEL,
// become their control pictures (a line feed U+240A, an escape U+241B, DEL
// U+2421), C1 controls the replacement character U+FFFD; any other
// character is itself.
char32_t visible_control(char32_t c);

// The text with every control character replaced by its stand-in; nothing
// else changes (lone surrogates neither), so a message made visible twice is
// the same.
text with_visible_controls(text_view t);

}  // namespace zp
