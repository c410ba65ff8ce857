// The text primitives at their edges: positions from 1, out-of-range
// arguments, non-overlapping searches, padding that cuts, number reading, the edit distance of names.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "text/edit_distance.h"
#include "text/text.h"

namespace zp {
namespace {

// Neighbouring delimiters enclose an empty field, and a field number of 0 or past the end gives an
// empty text. With an empty delimiter the whole text is field 1.
TEST(TextPrimitives, FieldsAtADelimiter) {
    EXPECT_EQ(field(u"a  b", 2, u" "), u"");
    EXPECT_EQ(field(u"a  b", 3, u" "), u"b");
    EXPECT_EQ(field(u"abc", 1, u" "), u"abc");
    EXPECT_EQ(field(u"abc", 2, u" "), u"");
    EXPECT_EQ(field(u"abc", 0, u" "), u"");
    EXPECT_EQ(field(u"x\\y\\", 3, u"\\"), u"");
    EXPECT_EQ(field(u"", 1, u" "), u"");
    EXPECT_EQ(field(u"a--b--c", 3, u"--"), u"c");
    // Matches are taken from the left: the first two dashes are the delimiter, and the third
    // belongs to field 2.
    EXPECT_EQ(field(u"a---b", 2, u"--"), u"-b");
    EXPECT_EQ(field(u"abc", 1, u""), u"abc");
    EXPECT_EQ(field(u"abc", 2, u""), u"");
}

// The third argument of find is the position to start from; 0 acts as 1, and a start past the end
// finds nothing. An empty needle is never found and counts 0 times.
TEST(TextPrimitives, FindAndCount) {
    EXPECT_EQ(find(u"abcabc", u"c", 4), 6);
    EXPECT_EQ(find(u"abcabc", u"c", 9), 0);
    EXPECT_EQ(find(u"abc", u"a", 0), 1);
    EXPECT_EQ(find(u"abc", u""), 0);
    EXPECT_EQ(find(u"", u"a"), 0);
    EXPECT_EQ(find(u"abc", u"c", 3), 3);
    // Matches do not overlap: the search goes on behind each one, so the pair in the middle is not
    // counted.
    EXPECT_EQ(count(u"aaaa", u"aa"), 2);
    EXPECT_EQ(count(u"a\nb\nc\n", u"\n"), 3);
    EXPECT_EQ(count(u"abc", u""), 0);
}

TEST(TextPrimitives, RemoveAllAndTrim) {
    EXPECT_EQ(remove_all(u"aaa", u"aa"), u"a");
    // One pass, with no second look at what is left: taking "ab" out of the middle of "aabb" joins
    // a new "ab", which stays.
    EXPECT_EQ(remove_all(u"aabb", u"ab"), u"ab");
    EXPECT_EQ(remove_all(u"a\rb\r\r", u"\r"), u"ab");
    EXPECT_EQ(remove_all(u"abc", u""), u"abc");
    EXPECT_EQ(trim(u"  a b  "), u"a b");
    // The space alone is trimmed; a tab stays.
    EXPECT_EQ(trim(u"\tword "), u"\tword");
    EXPECT_EQ(trim(u"   "), u"");
}

// Positions count from 1, and a start below 1 acts as 1 without shortening the length: start 0
// with length 3 still gives three characters. Without a length the rest of the text is taken.
TEST(TextPrimitives, Mid) {
    EXPECT_EQ(mid(u"abcdef", 0, 3), u"abc");
    EXPECT_EQ(mid(u"abcdef", 5, 10), u"ef");
    EXPECT_EQ(mid(u"abcdef", 7, 1), u"");
    EXPECT_EQ(mid(u"abcdef", 2, -1), u"");
    EXPECT_EQ(mid(u"abcdef", 3), u"cdef");
    EXPECT_EQ(mid(u"abcdef", -4), u"abcdef");
    EXPECT_EQ(mid(u"abcdef", 7), u"");
}

// The result has exactly the width asked for, and a negative width counts as 0. An empty pad text
// falls back to spaces.
TEST(TextPrimitives, PaddingAlsoCuts) {
    EXPECT_EQ(pad_right(u"Scope", 3), u"Sco");
    EXPECT_EQ(pad_right(u"ab", 4), u"ab  ");
    EXPECT_EQ(pad_right(u"ab", -2), u"");
    EXPECT_EQ(pad_left(u"7", 5), u"    7");
    EXPECT_EQ(pad_left(u"1f", 4, u"0"), u"001f");
    // Cutting keeps the left end in pad_left as well, so a number too wide for its column loses
    // its last digits.
    EXPECT_EQ(pad_left(u"123456", 5), u"12345");
    EXPECT_EQ(pad_left(u"1", 3, u""), u"  1");
    EXPECT_EQ(spaces(3), u"   ");
    EXPECT_EQ(spaces(-1), u"");
}

TEST(TextPrimitives, DecimalText) {
    EXPECT_EQ(decimal_text(0), u"0");
    EXPECT_EQ(decimal_text(-42), u"-42");
    // The smallest 64-bit value has no positive counterpart, so a conversion that negates first
    // would overflow here.
    EXPECT_EQ(decimal_text(std::numeric_limits<std::int64_t>::min()), u"-9223372036854775808");
}

// Leading spaces and tabs are skipped, then come a sign, a $ for hexadecimal or a % for binary,
// and the digits up to the first character that does not fit. No digits give 0.
TEST(TextPrimitives, IntegerValue) {
    // "%102" stops at the 2 and reads binary 10, which is 2. Large values wrap at 64 bits: sixteen
    // F digits give -1, and 18446744073709551617 is 2^64 + 1, which leaves 1.
    struct { text input; std::int64_t value; } cases[] = {
        {u"  -12abc", -12}, {u"$ff", 255},  {u"+$1A", 26},  {u"%101", 5},   {u"- 5", 0},
        {u"\t7", 7},        {u"$", 0},      {u"   12", 12}, {u"0x1F", 0},   {u"", 0},
        {u"%102", 2},       {u"$FFFFFFFFFFFFFFFF", -1},     {u"\n5", 0},    {u"-$10", -16},
        {u"18446744073709551617", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(integer_value(c.input), c.value) << std::string(c.input.begin(), c.input.end());
}

// The longest start that forms a number counts, and the rest is ignored: "1e" and "2e+" have an
// exponent without digits, so 1 and 2 remain.
TEST(TextPrimitives, FloatValue) {
    EXPECT_EQ(float_value(u"3.5e2"), 350.0f);
    EXPECT_EQ(float_value(u".5"), 0.5f);
    EXPECT_EQ(float_value(u"1,5"), 1.0f);
    EXPECT_EQ(float_value(u"abc"), 0.0f);
    EXPECT_EQ(float_value(u""), 0.0f);
    // Infinity needs its sign: with + or - it is read in either case, without one the result is 0.
    EXPECT_EQ(float_value(u"+INFINITY"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(float_value(u"-infinity"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(float_value(u"Infinity"), 0.0f);
    // A NaN compares unequal even to itself, so EXPECT_EQ could not check it. The word must open
    // the text: with a space before it the result is 0.
    EXPECT_TRUE(std::isnan(float_value(u"nan")));
    EXPECT_EQ(float_value(u" NaN"), 0.0f);
    // A line feed is skipped here, while integer_value stops at one.
    EXPECT_EQ(float_value(u" \t\n-2.5x"), -2.5f);
    EXPECT_EQ(float_value(u"7abc"), 7.0f);
    EXPECT_EQ(float_value(u"1e"), 1.0f);
    EXPECT_EQ(float_value(u"2e+"), 2.0f);
    EXPECT_EQ(float_value(u"-"), 0.0f);
    EXPECT_EQ(float_value(u"."), 0.0f);
    EXPECT_EQ(float_value(u"000.000e5"), 0.0f);
    EXPECT_EQ(float_value(u"1e3"), 1000.0f);
}

// Too large becomes infinity with the sign kept, too small becomes 0; neither falls back to the 0
// of unreadable text.
TEST(TextPrimitives, FloatValueOutsideSinglePrecision) {
    EXPECT_EQ(float_value(u"1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(float_value(u"-1e400"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(float_value(u"99999999999999999999999999999999999999999"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(float_value(u"1e-60"), 0.0f);
    EXPECT_EQ(float_value(u"0.0000000000000000000000000000000000000000000000000001"), 0.0f);
    // The exponent itself has more digits than a 64-bit integer holds, so it must saturate and not
    // wrap.
    EXPECT_EQ(float_value(u"1e99999999999999999999"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(float_value(u"1e-99999999999999999999"), 0.0f);
    EXPECT_NE(float_value(u"1e-40"), 0.0f);  // a subnormal is still inside the range
    EXPECT_NE(float_value(u"3e38"), 0.0f);
}

// A German locale has the comma as decimal sign, which would turn 2.25 into 2 in a reader that
// follows the locale. Where neither locale is installed the checks still hold, but under the
// locale already set.
TEST(TextPrimitives, FloatValueIgnoresTheLocale) {
    const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!german) german = std::setlocale(LC_NUMERIC, "de_DE");
    EXPECT_EQ(float_value(u"2.25"), 2.25f);
    EXPECT_EQ(float_value(u"2,25"), 2.0f);
    // The locale belongs to the whole process, so it is put back before other tests run.
    std::setlocale(LC_ALL, "C");
}

// The byte forms read a line kept in its bytes: ASCII is itself, and a byte
// of 80 or more is a character of its own that never lower-cases to ASCII.
TEST(TextPrimitives, TrimmedViewAndLowersToOverBytes) {
    const struct {
        std::string_view bytes;
        std::string_view trimmed;
    } trims[] = {{"  a b  ", "a b"}, {"\tword ", "\tword"}, {"   ", ""}, {"", ""}, {" \xc3\xa9 ", "\xc3\xa9"}};
    for (const auto& c : trims) {
        const std::string_view trimmed = trimmed_view(c.bytes);
        EXPECT_EQ(trimmed, c.trimmed) << c.bytes;
        // For an empty result, find gives 0, while an empty view may point elsewhere, so its
        // address is not compared.
        if (!trimmed.empty()) {
            EXPECT_EQ(trimmed.data(), c.bytes.data() + c.bytes.find(trimmed)) << "a view into the bytes";
        }
    }
    // The second text must be in lower case already: "dim" against "DIM" is false. Lengths must
    // agree too, so a mere beginning such as "Di" does not pass.
    const struct {
        std::string_view bytes;
        text_view lowered;
        bool lowers;
    } lowers[] = {{"DIM", u"dim", true},       {"Dim", u"dim", true},        {"dim", u"dim", true},
                  {"Di", u"dim", false},       {"DIMS", u"dim", false},      {"", u"", true},
                  {"MM.Ver$", u"mm.ver$", true}, {"\xc9", u"\u00e9", false}, {"D\xc4\xb0M", u"dim", false},
                  {"[@]", u"[@]", true},       {"dim", u"DIM", false}};
    for (const auto& c : lowers) EXPECT_EQ(lowers_to(c.bytes, c.lowered), c.lowers) << c.bytes;
}

TEST(TextPrimitives, LowerCase) {
    EXPECT_EQ(lower(u"\u00c4BC"), u"\u00e4bc");
    EXPECT_EQ(lower(u"MM.Ver$"), u"mm.ver$");
    const text supplementary = u"\U00010400X";  // a surrogate pair and a capital
    EXPECT_EQ(lower(supplementary).size(), supplementary.size());
    // Full Unicode mapping turns this capital into two characters, i and a combining dot; here it
    // must stay one.
    EXPECT_EQ(lower(u"\u0130").size(), 1u) << "the length never changes";
}

// Only A to Z: the neighbours of the range and the letters beyond ASCII stay.
TEST(TextPrimitives, AsciiFolding) {
    const std::pair<char16_t, char16_t> cases[] = {{u'A', u'a'}, {u'Z', u'z'}, {u'@', u'@'}, {u'[', u'['},
                                                   {u'a', u'a'}, {u'\u00c4', u'\u00c4'}, {u'\u0130', u'\u0130'}};
    for (auto [c, folded] : cases) {
        EXPECT_EQ(fold_ascii(c), folded) << int(c);
        // The char form is checked for ASCII alone, since the other characters do not fit into one
        // byte.
        if (c < 0x80) {
            EXPECT_EQ(fold_ascii(char(c)), char(folded)) << int(c);
        }
    }
}

// One, two and three bytes by the size of the character; a surrogate pair is joined into one
// character of four bytes.
TEST(TextPrimitives, Utf8Bytes) {
    EXPECT_EQ(utf8_bytes(u""), std::string());
    EXPECT_EQ(utf8_bytes(u"a\u00e9\u20ac"), std::string("a\xc3\xa9\xe2\x82\xac"));
    EXPECT_EQ(utf8_bytes(u"\U0001F600"), std::string("\xf0\x9f\x98\x80"));
}

TEST(TextPrimitives, TextFromBytes) {
    // The length is given because the literal holds zero bytes, at which the string would
    // otherwise end.
    const std::string utf16("a\0b\0\0\0c\0", 8);
    EXPECT_EQ(text_from_bytes(utf16, -1, text_encoding::utf16), u"ab");
    // The count is in characters, not bytes: 1 takes two bytes. A count of -1 reads up to the
    // first zero character.
    EXPECT_EQ(text_from_bytes(utf16, 1, text_encoding::utf16), u"a");
    // Three bytes hold one whole UTF-16 unit; the odd last byte is dropped.
    EXPECT_EQ(text_from_bytes(std::string("a\0", 2) + "b", -1, text_encoding::utf16), u"a");
    EXPECT_EQ(text_from_bytes(std::string("ab\0cd", 5), -1, text_encoding::utf8), u"ab");
    EXPECT_EQ(text_from_bytes("abcd", 2, text_encoding::ansi), u"ab");
    EXPECT_EQ(text_from_bytes("\xc3\xa9", -1, text_encoding::utf8), u"\u00e9");
    EXPECT_EQ(text_from_bytes("\xc3\xa9", -1, text_encoding::ansi), u"\u00c3\u00a9");
    EXPECT_EQ(text_from_bytes("\xff\xfe", -1, text_encoding::utf8), u"\ufffd\ufffd");
}

// Windows-1252 assigns no character to 81, 8D, 8F, 90 and 9D. They map to the control characters
// of the same number, without which the round trip would lose them.
TEST(TextPrimitives, AnsiIsWindows1252AndRoundTripsEveryByte) {
    EXPECT_EQ(text_from_bytes("\x80\x81\x8d\x8f\x90\x9d\x9f", -1, text_encoding::ansi),
              u"\u20ac\u0081\u008d\u008f\u0090\u009d\u0178");
    std::string every_byte;
    // Starts at 1, since a zero byte ends the text when the count is -1.
    for (int b = 1; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
    EXPECT_EQ(ansi_bytes(text_from_bytes(every_byte, -1, text_encoding::ansi)), every_byte);
    EXPECT_EQ(ansi_bytes(u"\u20ac\u4e2d"), "\x80?");
}

}  // namespace
}  // namespace zp

namespace zp {
namespace {

// The case mapping is the platform's (ICU on Linux, CharLowerW on Windows);
// this table runs in both builds, so the two give the same names the same keys.
TEST(TextPrimitives, CaseMappingTheSameOnEveryPlatform) {
    // The rows without a change matter as well: the multiplication sign lies among the capitals
    // but has no case, and lone surrogates must pass through untouched.
    const struct {
        char16_t upper, lower;
    } table[] = {
        {u'A', u'a'}, {u'Z', u'z'}, {u'a', u'a'}, {u'_', u'_'}, {u'@', u'@'}, {u'[', u'['},
        {u'\u00C0', u'\u00E0'}, {u'\u00C9', u'\u00E9'}, {u'\u00D6', u'\u00F6'}, {u'\u00DE', u'\u00FE'},
        {u'\u00D7', u'\u00D7'}, {u'\u00DF', u'\u00DF'}, {u'\u00FF', u'\u00FF'},
        {u'\u0100', u'\u0101'}, {u'\u0141', u'\u0142'}, {u'\u0178', u'\u00FF'},
        {u'\u0391', u'\u03B1'}, {u'\u03A9', u'\u03C9'}, {u'\u0410', u'\u0430'}, {u'\u042F', u'\u044F'},
        {u'\u0401', u'\u0451'}, {u'\u0531', u'\u0561'}, {u'\u1E00', u'\u1E01'}, {u'\uFF21', u'\uFF41'},
        {u'\u4E00', u'\u4E00'}, {char16_t(0xD801), char16_t(0xD801)}, {char16_t(0xDC00), char16_t(0xDC00)},
    };
    for (const auto& entry : table) {
        // A zero-ended array makes a text of one character. Comparing with a text of length 1 also
        // catches a mapping that grows.
        const char16_t upper[] = {entry.upper, 0};
        EXPECT_EQ(lower(upper), text(1, entry.lower)) << "U+" << std::hex << static_cast<int>(entry.upper);
    }
}

}  // namespace
}  // namespace zp

namespace zp {
namespace {

// Past the limit the result is limit + 1, not the true distance: Blink and Flash differ in four
// letters, but limit 2 gives 3. Two swapped letters, as in Falsh, cost two edits.
TEST(EditDistance, CountsEditsIgnoringCaseAndStopsPastTheLimit) {
    struct probe { const char16_t *a, *b; int limit, distance; };
    for (const probe& p : {probe{u"Flash", u"flash", 2, 0}, probe{u"Flsh", u"Flash", 2, 1}, probe{u"Falsh", u"Flash", 2, 2},
                           probe{u"Flush", u"Flash", 2, 1}, probe{u"Fl", u"Flash", 2, 3}, probe{u"Blink", u"Flash", 2, 3},
                           probe{u"", u"ab", 2, 2}, probe{u"abcdef", u"abcxyz", 2, 3}, probe{u"ab", u"", 5, 2}})
        EXPECT_EQ(edit_distance_within(p.a, p.b, p.limit), p.distance) << utf8_bytes(p.a) << " " << utf8_bytes(p.b);
}

}  // namespace
}  // namespace zp
