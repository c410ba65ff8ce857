// Fitting the stored window geometry into the screens, so that a hand-edited
// or outdated settings file can neither make the window huge nor put any
// part of it off the screen.
#pragma once

#include <vector>

#include "shell/shell_platform.h"

namespace zp {

// What the rule allows for the frame around the client area (borders, title bar).
inline constexpr int frame_allowance_width = 16, frame_allowance_height = 40;
inline constexpr int title_bar_height = 30;
inline constexpr int smallest_client_width = 160, smallest_client_height = 80;

// The geometry (frame position, client size) fitted to the available area
// of the screen that holds most of its title bar (the first screen when none
// does): the frame no larger than the area (the client at least the
// smallest size) and wholly inside it. No areas: unchanged.
window_geometry placed_on_screens(const window_geometry& wanted, const std::vector<screen_area>& areas);

}  // namespace zp
