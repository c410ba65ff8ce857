// The main window's controls placed for a client size.

#include "shell/window_layout.h"

#include <algorithm>

namespace zp {

// Computes fixed places for the top controls and stretches the report view: a client of 600 by 300
// gives it 580 by 240, leaving 10 pixels at each edge.
window_layout layout_for_client(int client_width, int client_height) {
    window_layout layout{};
    for (std::size_t k = 0; k < layout.buttons.size(); ++k)
        layout.buttons[k] = control_place{k == 0 ? 10 : 100 * static_cast<int>(k), 5, 80, 25};
    const int view_width = std::max(0, client_width - 20);
    layout.status = control_place{10, 31, view_width, 18};
    layout.report = control_place{10, 50, view_width, std::max(0, client_height - 60)};
    return layout;
}

}  // namespace zp
