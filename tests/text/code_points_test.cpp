// The one code-point walker and its two conversions: what each error policy
// makes of lone surrogates and bytes outside valid UTF-8.

#include <gtest/gtest.h>

#include <random>

#include "text/utf8_code.h"

namespace zp {
namespace {

// Pins down how UTF-16 and UTF-8 are walked one code point at a time and how the two conversions
// treat faults under three policies. With no policy given, a fault becomes U+FFFD. The carried
// policy maps a bad byte to a low surrogate and back, so arbitrary bytes survive; the kept policy
// writes a lone surrogate as three bytes, so arbitrary UTF-16 survives. The two lossless policies
// are checked with fixed cases and with random input.
TEST(CodePoints, TheWalkStepsOverPairsAndMarksWhatIsNotValid) {
    const char16_t units[] = {u'a', 0xD834, 0xDD1E, 0xDC00, 0xD800};
    std::vector<code_point_step> steps;
    for_each_code_point(text_view(units, 5), [&](code_point_step step) { steps.push_back(step); });
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_TRUE(steps[0].valid);
    EXPECT_EQ(steps[1].code_point, 0x1D11Eu);
    EXPECT_EQ(steps[1].length, 2u);
    EXPECT_FALSE(steps[2].valid) << "a low surrogate alone";
    EXPECT_FALSE(steps[3].valid) << "a high surrogate at the end";
    EXPECT_EQ(steps[3].code_point, 0xD800u);
    const code_point_step bad = next_code_point(std::string_view("x\xC3"), 1);
    EXPECT_EQ(bad.code_point, 0xC3u);
    EXPECT_EQ(bad.length, 1u);
    EXPECT_FALSE(bad.valid) << "a sequence cut short";
}

TEST(CodePoints, ReplacedFaultsBecomeU_FFFDAndZerosStay) {
    // The explicit lengths keep the zero inside the text; a plain literal would end at it.
    EXPECT_EQ(utf16_from_utf8(std::string("a\0b", 3)), text(u"a\0b", 3));
    EXPECT_EQ(utf16_from_utf8("\xf0\x9d\x84\x9e"), u"\U0001D11E");
    // In order: a byte that starts no sequence, a sequence cut short, an overlong zero, an encoded
    // surrogate, and U+110000, one past the last code point.
    for (const char* bad : {"\xff", "\xc3", "\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80"})
        EXPECT_EQ(utf16_from_utf8(bad).front(), u'\uFFFD') << bad;
    EXPECT_EQ(utf16_from_utf8("\xc0\x80"), u"\uFFFD\uFFFD") << "one U+FFFD for each byte";
    EXPECT_EQ(utf8_from_utf16(text(u"\xD800x", 2)), "\xef\xbf\xbdx");
    EXPECT_EQ(utf8_from_utf16(text(u"x\xDC80", 2)), "x\xef\xbf\xbd") << "a carried byte is a fault here";
    EXPECT_EQ(utf8_from_utf16(u"\U0001D11E\u00e9"), "\xf0\x9d\x84\x9e\xc3\xa9");
}

TEST(CodePoints, CarriedBytesSurviveEveryRoundTrip) {
    // The fixed seed repeats the same inputs on each run; lengths go from 0 to 11, so empty input
    // is covered too.
    std::mt19937 random(99);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 12, '\0');
        for (char& c : bytes) c = static_cast<char>(random() % 256);
        ASSERT_EQ(utf8_from_utf16(utf16_from_utf8(bytes, invalid_code::carried), invalid_code::carried), bytes);
    }
    const auto carried = [](std::string_view bytes) { return utf16_from_utf8(bytes, invalid_code::carried); };
    EXPECT_EQ(carried("caf\xC3\xA9 \xF0\x9F\x98\x80"), u"caf\u00e9 \U0001F600") << "UTF-8 decodes as usual";
    // A carried byte is 0xDC00 plus its value, so E9 becomes DCE9.
    EXPECT_EQ(carried("caf\xE9"), u"caf\xDCE9");
    EXPECT_EQ(carried("\xED\xA0\x80"), u"\xDCED\xDCA0\xDC80") << "an encoded surrogate is no UTF-8";
    EXPECT_EQ(carried("\xC0\xAF"), u"\xDCC0\xDCAF") << "nor is an overlong form";
    // DC7F is one below DC80, the unit for the lowest byte that needs carrying, since bytes under
    // 80 are valid UTF-8 by themselves.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC7F};
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_EQ(utf8_from_utf16(text_view(lone, 4), invalid_code::carried), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD")
        << "lone surrogates that carry no byte";
}

// The policy the analysis reads any UTF-16 text through: every unit comes
// back, lone high and low surrogates included, and a valid pair stays one
// four-byte character.
TEST(CodePoints, KeptSurrogatesSurviveEveryRoundTrip) {
    // DC00 before D800 is the wrong order and makes no pair. DBFF DFFF is the pair for U+10FFFF,
    // the DFFF after it is alone, and D83D ends the text without its other half.
    const char16_t units[] = {u'a', 0xD834, 0xDD1E, 0xDC00, 0xD800, u'\0', 0xDBFF, 0xDFFF, 0xDFFF, 0xD83D};
    EXPECT_EQ(utf16_from_utf8(utf8_from_utf16(text_view(units, 10), invalid_code::kept), invalid_code::kept),
              text(units, 10));
    EXPECT_EQ(utf8_from_utf16(u"\U0001D11E", invalid_code::kept), "\xf0\x9d\x84\x9e") << "a pair is one character";
    EXPECT_EQ(utf8_from_utf16(text(1, char16_t(0xD800)), invalid_code::kept), "\xed\xa0\x80");
    EXPECT_EQ(utf8_from_utf16(text(1, char16_t(0xDFFF)), invalid_code::kept), "\xed\xbf\xbf");
    EXPECT_EQ(utf16_from_utf8("\xed\xa0\x80\xed\xb0\x80", invalid_code::kept), u"\U00010000")
        << "two kept halves in a row are the pair they make";
    // One replacement for FF and one for each byte of the cut sequence ED A0.
    EXPECT_EQ(utf16_from_utf8("\xff\xed\xa0", invalid_code::kept), u"\uFFFD\uFFFD\uFFFD") << "other faults are replaced";
    std::mt19937 random(7);
    // Six of the ten units are surrogates, so random neighbours form pairs, reversed pairs and
    // lone halves.
    const char16_t pool[] = {u'x', u'\u00e9', u'\u4e2d', 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xD83D, 0xDE00, u'\0'};
    for (int round = 0; round < 2000; ++round) {
        text units_of_round(random() % 12, u' ');
        for (char16_t& unit : units_of_round) unit = pool[random() % std::size(pool)];
        ASSERT_EQ(utf16_from_utf8(utf8_from_utf16(units_of_round, invalid_code::kept), invalid_code::kept), units_of_round);
    }
}

}  // namespace
}  // namespace zp
