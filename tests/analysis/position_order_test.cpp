// Source order by counting out lines: stable for items at one place, right
// for lines given in any order and for a line of many items.

#include <gtest/gtest.h>

#include <string>

#include "analysis/position_order.h"

namespace zp {
namespace {

struct item {
    word_position at;
    std::string label;
};

std::string labels(const std::vector<item>& items) {
    std::string out;
    for (const item& i : items) out += i.label + " ";
    return out;
}

TEST(PositionOrder, LinesThenColumnsItemsAtOnePlaceAsTheyCame) {
    std::vector<item> items = {{{3, 5, 1}, "a"}, {{1, 9, 1}, "b"}, {{3, 1, 1}, "c"}, {{1, 9, 2}, "d"},
                               {{2, 4, 1}, "e"}, {{1, 2, 1}, "f"}, {{3, 5, 2}, "g"}, {{0, 0, 0}, "h"}};
    sort_by_position(items);
    EXPECT_EQ(labels(items), "h f b d e c a g ");
}

TEST(PositionOrder, ALineOfManyItemsAndAnOrderForTies) {
    // 100 items on one line, columns falling, each column twice: the long
    // line takes the merge sort, which must keep ties in order too.
    std::vector<item> items;
    for (int k = 0; k < 100; ++k) items.push_back({{7, 100 - k / 2, 1}, std::to_string(k)});
    std::vector<item> sorted = items;
    sort_by_position(sorted);
    for (std::size_t k = 0; k + 1 < sorted.size(); k += 2) {
        EXPECT_EQ(sorted[k].at.column, static_cast<int>(k / 2) + 51);
        EXPECT_LT(std::stoi(sorted[k].label), std::stoi(sorted[k + 1].label)) << "ties keep the order they came in";
    }
    // A tie order of its own: at one column, the higher label first.
    std::vector<item> few = {{{1, 2, 1}, "1"}, {{1, 2, 1}, "2"}, {{1, 1, 1}, "3"}};
    sort_by_position(few, [](const item& a, const item& b) {
        return a.at.column != b.at.column ? a.at.column < b.at.column : a.label > b.label;
    });
    EXPECT_EQ(labels(few), "3 2 1 ");
}

}  // namespace
}  // namespace zp
