// Fitting the window's stored geometry into the screens' available areas.

#include "shell/window_placement.h"

#include <algorithm>

namespace zp {
namespace {

// Stored values may be anything a 32-bit integer holds: work in 64 bits.
long long overlap(long long a_start, long long a_length, long long b_start, long long b_length) {
    // Ranges that do not meet give a negative difference, raised to 0: 0 to 100 and 80 to 200
    // share 20.
    return std::max(0LL, std::min(a_start + a_length, b_start + b_length) - std::max(a_start, b_start));
}

}  // namespace

window_geometry placed_on_screens(const window_geometry& wanted, const std::vector<screen_area>& areas) {
    if (areas.empty()) return wanted;
    // A negative stored width counts as 0 here, so the title bar still has the frame's 16 pixels
    // to compare.
    const long long frame_width = std::max(0LL, static_cast<long long>(wanted.width)) + frame_allowance_width;
    const screen_area* chosen = &areas.front();
    long long best = 0;
    for (const screen_area& area : areas) {
        const long long shared = overlap(wanted.x, frame_width, area.x, area.width) *
                                 overlap(wanted.y, title_bar_height, area.y, area.height);
        // Strictly greater: on a tie the earlier screen stays, and with no overlap at all the
        // first one does.
        if (shared > best) best = shared, chosen = &area;
    }
    const screen_area& area = *chosen;
    const auto fit = [](long long value, long long low, long long high) {
        // std::clamp needs low <= high. On an area too small for the limits, low wins.
        return static_cast<int>(std::clamp(value, low, std::max(low, high)));
    };
    window_geometry placed;
    placed.width = fit(wanted.width, smallest_client_width, area.width - frame_allowance_width);
    placed.height = fit(wanted.height, smallest_client_height, area.height - frame_allowance_height);
    // The size is fitted before the position, which depends on it: on a screen from 0 to 1920, a
    // client width of 800 makes a frame of 816, so x is at most 1104.
    const long long outer_width = placed.width + frame_allowance_width;
    const long long outer_height = placed.height + frame_allowance_height;
    const long long right = static_cast<long long>(area.x) + area.width, bottom = static_cast<long long>(area.y) + area.height;
    // The whole frame on the screen.
    placed.x = fit(wanted.x, area.x, right - outer_width);
    placed.y = fit(wanted.y, area.y, bottom - outer_height);
    return placed;
}

}  // namespace zp
