// Putting things that stand at a word (their member `at`) into source order,
// line then column, stably: they are counted out per line, in two passes
// over them, and the few of a line then ordered by their columns. A
// million-word program's words sort in about the time of two copies.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "analysis/xref_model.h"

namespace zp {

inline bool position_before(const word_position& a, const word_position& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
}

// The items that each_item(visit) hands to visit, one call each (it is run
// twice and must give the same items both times), in source order: by line,
// and the items of a line by same_line_before, those it does not order
// keeping the order they came in. An item handed on as an rvalue is moved.
template <class Item, class EachItem, class SameLineBefore>
std::vector<Item> in_source_order(EachItem each_item, SameLineBefore same_line_before) {
    // line_start[line + 1] counts the items of `line` at first; lines below 1
    // (no counted word has one) go with line 0.
    auto slot_of = [](const Item& item) { return static_cast<std::size_t>(std::max(item.at.line, 0)); };
    std::vector<std::uint32_t> line_start(2, 0);
    each_item([&](const Item& item) {
        const std::size_t slot = slot_of(item);
        if (slot + 2 > line_start.size()) line_start.resize(std::max(slot + 2, line_start.size() * 2), 0);
        ++line_start[slot + 1];
    });
    for (std::size_t k = 1; k < line_start.size(); ++k) line_start[k] += line_start[k - 1];
    std::vector<Item> sorted(line_start.back());
    {
        std::vector<std::uint32_t> next(line_start.begin(), line_start.end() - 1);
        each_item([&](auto&& item) { sorted[next[slot_of(item)]++] = std::forward<decltype(item)>(item); });
    }
    for (std::size_t k = 0; k + 1 < line_start.size(); ++k) {
        const auto first = sorted.begin() + line_start[k], last = sorted.begin() + line_start[k + 1];
        if (last - first < 2 || std::is_sorted(first, last, same_line_before)) continue;
        if (last - first > 32) {
            std::stable_sort(first, last, same_line_before);
            continue;
        }
        // A line's few items: an insertion sort, which keeps equal ones in order and allocates nothing.
        for (auto next = first + 1; next != last; ++next)
            for (auto at = next; at != first && same_line_before(*at, *(at - 1)); --at) std::iter_swap(at, at - 1);
    }
    return sorted;
}

// The same, items at one place in the order they came.
template <class Item, class EachItem>
std::vector<Item> in_source_order(EachItem each_item) {
    return in_source_order<Item>(each_item, [](const Item& a, const Item& b) { return a.at.column < b.at.column; });
}

// `items` in source order; the items of one line ordered by same_line_before
// (by their columns when not given), stably.
template <class Item, class SameLineBefore>
void sort_by_position(std::vector<Item>& items, SameLineBefore same_line_before) {
    if (items.size() < 2) return;
    items = in_source_order<Item>(
        [&](auto visit) {
            for (Item& item : items) visit(std::move(item));
        },
        same_line_before);
}
template <class Item>
void sort_by_position(std::vector<Item>& items) {
    sort_by_position(items, [](const Item& a, const Item& b) { return a.at.column < b.at.column; });
}

}  // namespace zp
