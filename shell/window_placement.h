// Fitting the stored window geometry into the screens, so that a hand-edited
// or outdated settings file can neither make the window huge nor put it out
// of reach.
#pragma once

#include <vector>

#include "shell/shell_platform.h"

namespace zp {

// What the rule allows for the frame around the client area (borders, title bar).
inline constexpr int frame_allowance_width = 16, frame_allowance_height = 40;
inline constexpr int title_bar_height = 30;
// The title bar keeps at least this much of its width on the screen.
inline constexpr int reachable_title_width = 100;
inline constexpr int smallest_client_width = 160, smallest_client_height = 80;

// The geometry (frame position, client size) fitted to the available area
// of the screen that holds most of its title bar: the frame no larger than
// the area (the client at least the smallest size), the title bar's top
// inside the area and at least `reachable_title_width` of it across the area.
// A title bar on no screen brings the whole window onto the first screen.
// No areas: unchanged.
window_geometry placed_on_screens(const window_geometry& wanted, const std::vector<screen_area>& areas);

}  // namespace zp
