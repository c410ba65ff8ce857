// Source lines and the summary block.

#include <gtest/gtest.h>

#include "analysis/source_lines.h"
#include "analysis_fixture.h"

namespace zp {
namespace {

std::vector<text> summary_of(text_view source) {
    std::vector<text> lines = report_lines(source);
    return std::vector<text>(lines.begin() + 1, lines.begin() + 7);
}

std::vector<text> lines_of(text_view source) {
    text storage;
    std::vector<text> lines;
    for (text_view line : source_lines(source, storage)) lines.emplace_back(line);
    return lines;
}

TEST(SourceLines, SplitAtLineFeedsWithoutCarriageReturns) {
    EXPECT_EQ(lines_of(u"a\r\nb\r\nc\r\n"), (std::vector<text>{u"a", u"b", u"c"}));
    // The two returns vanish without splitting, which gives ab. The second line holds a return
    // alone, yet stays as an empty line because a line feed ends it.
    EXPECT_EQ(lines_of(u"a\r\rb\n\r\n"), (std::vector<text>{u"ab", u""}));
    EXPECT_EQ(lines_of(u"a\n\nb\n"), (std::vector<text>{u"a", u"", u"b"}));
    EXPECT_TRUE(lines_of(u"").empty());
    EXPECT_TRUE(lines_of(u"\r\r\r").empty()) << "carriage returns alone make no line";
}

TEST(SourceLines, TextAfterTheLastLineFeedIsOneMoreLine) {
    EXPECT_EQ(lines_of(u"sub a\nend sub"), (std::vector<text>{u"sub a", u"end sub"}));
    EXPECT_EQ(lines_of(u"x = 1"), (std::vector<text>{u"x = 1"}));
    EXPECT_EQ(lines_of(u"a\n\r"), (std::vector<text>{u"a"}));
    EXPECT_EQ(lines_of(u"a\n\rb\r"), (std::vector<text>{u"a", u"b"}));
    // The last line takes part in every pass: its reference is shown.
    std::vector<text> table = table_lines(u"a = 1\nprint a");
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1], u"!      \\ a  ***    1 2");
}

TEST(Census, CountsHeadersWithTheirSpace) {
    EXPECT_EQ(summary_of(u"Sub Main\n  FUNCTION f(x)\nCFunction cf\nCSub cs\nDefineFont #8\n"),
              (std::vector<text>{u"Functions:   1", u"CFunctions:  1", u"Csubs:       1", u"Subroutines: 1",
                                 u"Fonts:       1", u"Total:       5"}));
    // Index 3 is the subroutine count. None of the four lines has a header with a space after its
    // word: a bare word, a comment, a leading tab and a tab in place of the space.
    EXPECT_EQ(summary_of(u"sub\n  ' sub a\n\tsub x\nsub\ta\n")[3], u"Subroutines: 0");
    EXPECT_EQ(summary_of(u"sub a\nend sub")[3], u"Subroutines: 1");
    for (const text& line : summary_of(u"")) EXPECT_EQ(line.back(), u'0');
}

TEST(Census, EmptySourceGivesZerosAndTheHeaderOnly) {
    EXPECT_EQ(report_lines(u""),
              (std::vector<text>{u"", u"Functions:   0", u"CFunctions:  0", u"Csubs:       0", u"Subroutines: 0",
                                 u"Fonts:       0", u"Total:       0", u"", u"Scope  VarType   Referred To in line:"}));
}

}  // namespace
}  // namespace zp
