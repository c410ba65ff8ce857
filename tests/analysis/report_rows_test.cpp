// The rows in report order: folding, the sort of their keys, columns,
// markers and the wrapping at 82 characters.

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/row_wrapping.h"
#include "analysis_fixture.h"

namespace zp {
namespace {

TEST(ReportRows, AOneLetterGlobalSetsTheColumns) {
    EXPECT_EQ(table_lines(u"Dim a\n"),
              (std::vector<text>{u"Scope  VariaType   Referred To in line:", u" Global\\ a         1"}));
}

TEST(ReportRows, ProcedureRowsShowOnlyTheirHeaderLine) {
    std::vector<text> table = table_lines(u"\n\n\n\nSub Foo\n\n\n\nFoo\n\n\nFoo\nEnd Sub\n");
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1], u"Foo           Fn     5");
}

TEST(ReportRows, AGlobalNamedGlobalIsFoldedLikeAProcedureRow) {
    EXPECT_EQ(table_lines(u"Dim Global\nDim x\n"),
              (std::vector<text>{u"Scope  Variable  Type   Referred To in line:", u" Global          Fn     1",
                                 u" Global\\ x              2"}));
}

TEST(ReportRows, ScopesThenNamesWithoutRegardToCase) {
    std::vector<text> table = table_lines(
        u"Dim zeta, Alpha\nSub AAA\n  Local zeta, Alpha, _x, beta\nEnd Sub\nx = 1\nZeta = 2\nzeta = 3\nAlpha = 1\n");
    EXPECT_EQ(table, (std::vector<text>{
                         u"Scope  Variable Type   Referred To in line:",
                         u" Global\\ Alpha         1 8",
                         u" Global\\ zeta          1 6 7",
                         u"!      \\ x      ***    5",
                         u"AAA             Fn     2",
                         u"AAA    \\ _x            3",
                         u"AAA    \\ Alpha         3",
                         u"AAA    \\ beta          3",
                         u"AAA    \\ zeta          3",
                     }));
}

TEST(ReportRows, RowsEqualWithoutRegardToCaseFollowTheirRowNumbers) {
    EXPECT_EQ(table_lines(u"Sub FOO\nEnd Sub\nSub foo\nEnd Sub\n"),
              (std::vector<text>{u"Scope  VariablType   Referred To in line:", u"FOO           Fn     1",
                                 u"foo           Fn     3"}));
    EXPECT_EQ(table_lines(u"Sub foo\nEnd Sub\nSub FOO\nEnd Sub\n"),
              (std::vector<text>{u"Scope  VariablType   Referred To in line:", u"foo           Fn     1",
                                 u"FOO           Fn     3"}));
}

// A program whose line `line` holds `text`, each given line once, the others empty.
text program_of(const std::vector<std::pair<int, text>>& lines) {
    text source;
    int at = 1;
    for (const auto& [line, words] : lines) {
        for (; at < line; ++at) source += u"\n";
        source += words + u"\n";
        ++at;
    }
    return source;
}

// The program that declares the global `a` on the lines `declared` and uses
// it on the lines `used`: the registration pass lists the declarations first.
text global_a(std::vector<int> declared, std::vector<int> used) {
    std::vector<std::pair<int, text>> lines;
    for (int line : declared) lines.emplace_back(line, u"Dim a");
    for (int line : used) lines.emplace_back(line, u"a = 1");
    std::sort(lines.begin(), lines.end());
    return program_of(lines);
}

std::vector<int> lines_from(int first, int last) {
    std::vector<int> lines;
    for (int k = first; k <= last; ++k) lines.push_back(k);
    return lines;
}

const text narrow_header = u"Scope  VariaType   Referred To in line:";
const text row_start = u" Global\\ a  " + spaces(7);

TEST(ReportRows, ARowOf82CharactersIsNotWrapped) {
    const text row = row_start + u"10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30";
    ASSERT_EQ(row.size() + 1, 82u) << "with its line feed";
    EXPECT_EQ(table_lines(global_a({10}, lines_from(11, 30))), (std::vector<text>{narrow_header, row}));
}

TEST(ReportRows, ARowOf83CharactersIsCutAfterTheFirstSpaceFrom77) {
    std::vector<int> used = lines_from(11, 29);
    used.push_back(100);
    const text first = row_start + u"10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 ";
    ASSERT_EQ(first.size() + 1, 77u);
    EXPECT_EQ(table_lines(global_a({10}, used)), (std::vector<text>{narrow_header, first, spaces(19) + u"29 100"}));
}

TEST(ReportRows, ASpaceAtPosition76IsNoCut) {
    // Lines 10 to 27 come from the registration, then 5 from the main pass.
    text first = row_start;
    for (int k = 10; k <= 27; ++k) first += decimal_text(k) + u" ";
    first += u"5 1000 ";
    ASSERT_EQ(first.size() + 1, 81u);
    ASSERT_EQ(first[74], u' ') << "position 76 with the line feed";
    EXPECT_EQ(table_lines(global_a(lines_from(10, 27), {5, 1000, 1001, 1002})),
              (std::vector<text>{narrow_header, first, spaces(19) + u"1001 1002"}));
}

TEST(ReportRows, LongReferenceListsWrapUnderTheFirstReference) {
    const text source = global_a({1000}, lines_from(1001, 1400));
    const std::vector<text> lines = table_lines(source);
    text joined;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        EXPECT_LE(lines[k].size() + 1, 82u);
        if (k > 1) {
            EXPECT_EQ(text_view(lines[k]).substr(0, 19), spaces(19));
        }
        joined += mid(lines[k], 20);
    }
    text references;
    for (int line = 1000; line <= 1400; ++line) references += decimal_text(line) + (line < 1400 ? u" " : u"");
    EXPECT_EQ(joined, references);
}

TEST(ReportRows, RowsTheWrappingCannotShortenAreCutFromTheEntryWidth) {
    // With an entry width of 70 the indent reaches past position 77, so the
    // cut moves to the first space at or after position 81.
    text name(62, u'n');
    text row = u"\n" + pad_right(u" Global\\ " + name, 72) + spaces(7) + u"1 2 3";
    EXPECT_EQ(wrap_row(row, 70), text(text_view(row).substr(0, 82)) + u"\n" + spaces(79) + u"2 \n" + spaces(79) + u"3");
    // Without any such space the rest of the row stays unwrapped.
    text single = u"\n" + pad_right(u" Global\\ " + name, 72) + spaces(7) + u"123456";
    EXPECT_EQ(wrap_row(single, 70), single);
}

TEST(ReportRows, EveryCharacterOfAVeryLongNameRowIsShownOnce) {
    text name(1500, u'q');
    std::vector<text> table = table_lines(u"Dim " + name + u"\n" + name + u" = 1\n" + name + u" = 2\n");
    // The first space from position 77 is the padding after the name, inside
    // the continuation indent, so each cut is made between the references.
    const text indent = spaces(1509 + 9);
    EXPECT_EQ(table, (std::vector<text>{u"Scope  Variable" + spaces(1496) + u"Type   Referred To in line:",
                                        u" Global\\ " + name + spaces(9) + u"1 ", indent + u"2 ", indent + u"3"}));
}

// Globals in descending order, then two procedures whose keys are equal
// without regard to case: the ties follow their entry numbers, beyond 100,000.
TEST(ReportRows, HundredThousandRowsKeepTheirOrder) {
    const int n = 100'001;
    text source;
    for (int k = 1; k <= n - 2; ++k) source += u"Dim v" + pad_left(decimal_text(n - k), 6, u"0") + u"\n";
    source += u"Sub w000000\nSub W000000\n";
    const std::vector<text> lines = table_lines(source);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(n) + 1);
    EXPECT_EQ(lines[0], u"Scope  Variable   Type   Referred To in line:");
    for (int k = 1; k <= n - 2; ++k) {
        ASSERT_EQ(mid(lines[k], 11, 6), pad_left(decimal_text(k + 1), 6, u"0")) << k;
        ASSERT_EQ(mid(lines[k], 26), decimal_text(n - k - 1)) << k;
    }
    EXPECT_EQ(lines[n - 1], u"w000000" + spaces(11) + u"Fn     " + decimal_text(n - 1));
    EXPECT_EQ(lines[n], u"W000000" + spaces(11) + u"Fn     " + decimal_text(n));
}

}  // namespace
}  // namespace zp
