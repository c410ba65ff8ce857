// The main window's layout, the same on both desktops: six buttons in a row
// along the top, the status strip under them, and the report view filling
// the rest of the client area; and the smallest client area that keeps all
// six buttons whole.
#pragma once

#include <array>

namespace zp {

struct control_place {
    int left, top, width, height;
};

struct window_layout {
    std::array<control_place, 6> buttons;  // Load, three blank ones, Save, Quit
    control_place status, report;
};

// The captions of the buttons, in their order.
inline constexpr std::array<const char16_t*, 6> button_captions{u"Load", u" ", u" ", u" ", u"Save", u"Quit"};

inline constexpr int minimum_client_width = 590, minimum_client_height = 60;

// Every control's place for a client area; sizes never fall below 0.
window_layout layout_for_client(int client_width, int client_height);

}  // namespace zp
