// Positions between the client's encodings and the analysis's UTF-16 units:
// each kind of character in each encoding, counted on word after word, back
// again, and from a fresh start.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "lsp/positions.h"

namespace zp::lsp {
namespace {

constexpr auto utf8 = position_encoding::utf8;
constexpr auto utf16 = position_encoding::utf16;
constexpr auto utf32 = position_encoding::utf32;

struct position_case {
    const char* what;
    text line;
    position_encoding encoding;
    // Every character boundary of the line: UTF-16 offset, client's character.
    std::vector<std::pair<std::size_t, long long>> boundaries;
};

const std::vector<position_case>& cases() {
    static const std::vector<position_case> all = {
        {"ascii", u"ab c", utf8, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"ascii", u"ab c", utf16, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"ascii", u"ab c", utf32, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"two-byte", u"a\u00e9 b", utf8, {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 5}}},
        {"two-byte", u"a\u00e9 b", utf16, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"two-byte", u"a\u00e9 b", utf32, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"three-byte", u"x\u20ac\u20acy", utf8, {{0, 0}, {1, 1}, {2, 4}, {3, 7}, {4, 8}}},
        {"three-byte", u"x\u20ac\u20acy", utf16, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"three-byte", u"x\u20ac\u20acy", utf32, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"astral", u"a\U0001D11E b\U0001F600", utf8, {{0, 0}, {1, 1}, {3, 5}, {4, 6}, {5, 7}, {7, 11}}},
        {"astral", u"a\U0001D11E b\U0001F600", utf16, {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {5, 5}, {7, 7}}},
        {"astral", u"a\U0001D11E b\U0001F600", utf32, {{0, 0}, {1, 1}, {3, 2}, {4, 3}, {5, 4}, {7, 5}}},
    };
    return all;
}

std::string label(const position_case& c) { return std::string(c.what) + " in " + std::string(encoding_name(c.encoding)); }

TEST(Positions, EveryBoundaryBothWaysInOrderBackwardsAndAfresh) {
    for (const position_case& c : cases()) {
        line_cursor forward{c.line, c.encoding};
        for (const auto& [units, character] : c.boundaries) {
            EXPECT_EQ(character_at(forward, units), character) << label(c) << " counting on, unit " << units;
            line_cursor fresh{c.line, c.encoding};
            EXPECT_EQ(character_at(fresh, units), character) << label(c) << " afresh, unit " << units;
            EXPECT_EQ(utf16_offset(c.line, character, c.encoding), units) << label(c) << " character " << character;
        }
        line_cursor backward{c.line, c.encoding};
        for (auto b = c.boundaries.rbegin(); b != c.boundaries.rend(); ++b) {
            EXPECT_EQ(units_at(backward, b->second), b->first) << label(c) << " backwards, character " << b->second;
            EXPECT_EQ(character_at(backward, b->first), b->second) << label(c) << " backwards, unit " << b->first;
        }
        EXPECT_EQ(encoded_length(c.line, c.encoding), c.boundaries.back().second) << label(c);
        for (std::size_t k = 1; k < c.boundaries.size(); ++k) {
            const character_span span = encoded_span(c.line, c.boundaries[k - 1].first, c.boundaries[k].first, c.encoding);
            EXPECT_EQ(span.first, c.boundaries[k - 1].second) << label(c);
            EXPECT_EQ(span.last, c.boundaries[k].second) << label(c);
        }
    }
}

TEST(Positions, CharactersInsideOrPastACharacter) {
    const struct {
        text line;
        position_encoding encoding;
        long long character;
        std::size_t units;
    } cases[] = {
        {u"x\u20acy", utf8, 2, 1},               // inside the three bytes: the character's start
        {u"x\u20acy", utf8, 3, 1},
        {u"a\u00e9", utf8, 2, 1},                // inside the two bytes
        {u"a\U0001D11Eb", utf16, 2, 1},          // between the halves of a pair
        {u"a\U0001D11Eb", utf8, 4, 1},           // inside the four bytes
        {u"a\U0001D11Eb", utf32, 2, 3},
        {u"a\U0001D11Eb", utf32, 99, 4},         // past the end: the line's length
        {u"ab", utf16, 99, 2},
    };
    for (const auto& c : cases) {
        line_cursor cursor{c.line, c.encoding};
        EXPECT_EQ(units_at(cursor, c.character), c.units) << encoding_name(c.encoding) << " character " << c.character;
    }
    // An offset that cuts a surrogate pair counts its first half as a lone surrogate, as U+FFFD goes out.
    const text pair = u"a\U0001D11Eb";
    line_cursor cut{pair, utf8};
    EXPECT_EQ(character_at(cut, 2), 4);
    EXPECT_EQ(character_at(cut, 4), 8);
    EXPECT_EQ(encoded_span(pair, 1, 2, utf32).last, 2);
}

}  // namespace
}  // namespace zp::lsp
