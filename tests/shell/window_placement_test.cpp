// Fitting the stored window geometry into the screens.

#include <gtest/gtest.h>

#include "shell/window_layout.h"
#include "shell/window_placement.h"

namespace zp {
namespace {

// One row of the table: the stored geometry, the geometry it must become, and a name that a failed
// check prints to show which row it was.
struct placement_case {
    const char* name;
    window_geometry wanted, placed;
};

TEST(WindowPlacement, StoredGeometryIsFittedIntoTheScreens) {
    // The screens stand side by side, x 0 to 1920 and 1920 to 3200. In the expected values a
    // window takes 16 more than its width and 40 more than its height, so one 700 wide must start
    // at 1920 - 716 = 1204 or further left to fit the first screen.
    const std::vector<screen_area> screens = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
    constexpr int largest = 2147483647, smallest = -2147483647 - 1;
    // The row across two screens starts at 1800 and reaches 2516: 120 on the first screen, 596 on
    // the second, so it moves to 1920. From 1500 the split is 420 to 296, and the window stays on
    // the first.
    const placement_case cases[] = {
        {"defaults stay", {200, 200, 700, 287}, {200, 200, 700, 287}},
        {"huge size", {200, 200, largest, largest}, {0, 0, 1920 - 16, 1040 - 40}},
        {"size of the second screen", {2000, 10, largest, largest}, {1920, 0, 1280 - 16, 1024 - 40}},
        {"too small", {200, 200, 0, smallest}, {200, 200, 160, 80}},
        {"off every screen: whole onto the first", {5000, 200, 700, 287}, {1920 - 716, 200, 700, 287}},
        {"beyond the left edge", {-5000, 200, 700, 287}, {0, 200, 700, 287}},
        {"partly beyond the left edge", {-600, 200, 700, 287}, {0, 200, 700, 287}},
        {"above the top", {200, -300, 700, 287}, {200, 0, 700, 287}},
        {"below the bottom", {200, 5000, 700, 287}, {200, 1040 - 327, 700, 287}},
        {"partly below the bottom", {200, 1000, 700, 287}, {200, 1040 - 327, 700, 287}},
        {"partly beyond the right edge", {1500, 100, 700, 287}, {1920 - 716, 100, 700, 287}},
        {"extremes", {largest, smallest, largest, largest}, {0, 0, 1920 - 16, 1040 - 40}},
        {"on the second screen", {2400, 600, 700, 287}, {2400, 600, 700, 287}},
        {"partly below the second screen", {2400, 900, 700, 287}, {2400, 1024 - 327, 700, 287}},
        {"across two screens: onto the one with more of the title bar", {1800, 100, 700, 287}, {1920, 100, 700, 287}},
        {"beyond the second screen's right edge", {3150, 100, 700, 287}, {3200 - 716, 100, 700, 287}},
    };
    for (const placement_case& c : cases) {
        const window_geometry placed = placed_on_screens(c.wanted, screens);
        EXPECT_EQ(placed.x, c.placed.x) << c.name;
        EXPECT_EQ(placed.y, c.placed.y) << c.name;
        EXPECT_EQ(placed.width, c.placed.width) << c.name;
        EXPECT_EQ(placed.height, c.placed.height) << c.name;
    }
    // With an empty list there is nothing to fit into, so even a position and a width that the
    // table above would change come back as given.
    const window_geometry unknown = placed_on_screens({5000, 5000, largest, 3}, {});
    EXPECT_EQ(unknown.x, 5000);
    EXPECT_EQ(unknown.width, largest) << "without known screens the geometry stays as stored";
}

}  // namespace
}  // namespace zp

namespace zp {
namespace {

TEST(WindowLayout, ControlsFitTheClientArea) {
    const window_layout smallest = layout_for_client(minimum_client_width, minimum_client_height);
    const control_place& quit = smallest.buttons.back();
    EXPECT_LE(quit.left + quit.width, minimum_client_width) << "all six buttons whole at the smallest size";
    EXPECT_LE(smallest.status.top + smallest.status.height, smallest.report.top);
    EXPECT_EQ(smallest.report.height, 0);
    const window_layout usual = layout_for_client(800, 600);
    // The report ends 10 short of the right and bottom edges: at 790 and at 590 here.
    EXPECT_EQ(usual.report.left + usual.report.width + 10, 800);
    EXPECT_EQ(usual.report.top + usual.report.height + 10, 600);
    EXPECT_EQ(usual.status.width, usual.report.width);
    for (std::size_t k = 1; k < usual.buttons.size(); ++k)
        EXPECT_GT(usual.buttons[k].left, usual.buttons[k - 1].left + usual.buttons[k - 1].width) << "buttons do not overlap";
    // A client area of 5 is smaller than the margin of 10 alone; the sizes must stop at 0 instead
    // of going negative.
    const window_layout tiny = layout_for_client(5, 5);
    EXPECT_EQ(tiny.report.width, 0);
    EXPECT_EQ(tiny.report.height, 0);
}

}  // namespace
}  // namespace zp
