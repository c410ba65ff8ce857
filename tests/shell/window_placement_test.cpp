// Fitting the stored window geometry into the screens.

#include <gtest/gtest.h>

#include "shell/window_placement.h"

namespace zp {
namespace {

struct placement_case {
    const char* name;
    window_geometry wanted, placed;
};

TEST(WindowPlacement, StoredGeometryIsFittedIntoTheScreens) {
    const std::vector<screen_area> screens = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
    constexpr int largest = 2147483647, smallest = -2147483647 - 1;
    const placement_case cases[] = {
        {"defaults stay", {200, 200, 700, 287}, {200, 200, 700, 287}},
        {"huge size", {200, 200, largest, largest}, {200, 200, 1920 - 16, 1040 - 40}},
        {"size of the second screen", {2000, 10, largest, largest}, {2000, 10, 1280 - 16, 1024 - 40}},
        {"too small", {200, 200, 0, smallest}, {200, 200, 160, 80}},
        {"off every screen: whole onto the first", {5000, 200, 700, 287}, {1920 - 716, 200, 700, 287}},
        {"beyond the left edge", {-5000, 200, 700, 287}, {0, 200, 700, 287}},
        {"mostly beyond the left edge", {-600, 200, 700, 287}, {-600, 200, 700, 287}},
        {"too far beyond the left edge", {-650, 200, 700, 287}, {100 - 716, 200, 700, 287}},
        {"above the top", {200, -300, 700, 287}, {200, 0, 700, 287}},
        {"below the bottom", {200, 5000, 700, 287}, {200, 1040 - 327, 700, 287}},
        {"title bar at the bottom edge", {200, 1000, 700, 287}, {200, 1000, 700, 287}},
        {"extremes", {largest, smallest, largest, largest}, {0, 0, 1920 - 16, 1040 - 40}},
        {"on the second screen", {2500, 900, 700, 287}, {2500, 900, 700, 287}},
        {"across two screens", {1800, 100, 700, 287}, {1800, 100, 700, 287}},
        {"beyond the second screen's right edge", {3150, 100, 700, 287}, {3100, 100, 700, 287}},
    };
    for (const placement_case& c : cases) {
        const window_geometry placed = placed_on_screens(c.wanted, screens);
        EXPECT_EQ(placed.x, c.placed.x) << c.name;
        EXPECT_EQ(placed.y, c.placed.y) << c.name;
        EXPECT_EQ(placed.width, c.placed.width) << c.name;
        EXPECT_EQ(placed.height, c.placed.height) << c.name;
    }
    const window_geometry unknown = placed_on_screens({5000, 5000, largest, 3}, {});
    EXPECT_EQ(unknown.x, 5000);
    EXPECT_EQ(unknown.width, largest) << "without known screens the geometry stays as stored";
}

}  // namespace
}  // namespace zp
