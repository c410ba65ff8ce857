// The table text: folding, order, columns, markers and wrapping.

#include <gtest/gtest.h>

#include "analysis/model_rows.h"
#include "analysis/report_table.h"
#include "analysis_fixture.h"

namespace zp {
namespace {

// The tests compare the finished table text with exact expected rows, reached by two routes.
// table_lines starts from program source and so includes the analysis, while one_global and
// table_text_of fill a variable_table by hand and set the column widths themselves, which gives
// control over the references and their order. Wrapping limits count the line feed that begins
// each row, so position 1 of a row is that line feed. Two cases call wrap_row directly, for a
// width and row set by hand.
TEST(ReportTable, AOneLetterGlobalSetsTheColumns) {
    // The entry is 10 characters, padded to 12, and 7 more come before the first reference, which
    // therefore starts in column 20. The heading is cut to "Varia" so that "Referred" starts in
    // column 20 as well.
    EXPECT_EQ(table_lines(u"Dim a\n"),
              (std::vector<text>{u"Scope  VariaType   Referred To in line:", u" Global\\ a         1"}));
}

TEST(ReportTable, ProcedureRowsShowOnlyTheirHeaderLine) {
    std::vector<text> table = table_lines(u"\n\n\n\nSub Foo\n\n\n\nFoo\n\n\nFoo\nEnd Sub\n");
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1], u"Foo           Fn     5");
}

TEST(ReportTable, AGlobalNamedGlobalIsFoldedLikeAProcedureRow) {
    EXPECT_EQ(table_lines(u"Dim Global\nDim x\n"),
              (std::vector<text>{u"Scope  Variable  Type   Referred To in line:", u" Global          Fn     1",
                                 u" Global\\ x              2"}));
}

TEST(ReportTable, ScopesThenNamesWithoutRegardToCase) {
    // A blank sorts before "!" and "!" before letters, which puts the globals first and the
    // undeclared x second. _x comes before Alpha because the underscore lies below the lower-case
    // letters; compared in upper case it would come last.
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

// Both orders of declaration are tried, so a sort that put one case first would fail one of them.
// Names that differ in case alone still keep separate rows.
TEST(ReportTable, RowsEqualWithoutRegardToCaseFollowTheirRowNumbers) {
    EXPECT_EQ(table_lines(u"Sub FOO\nEnd Sub\nSub foo\nEnd Sub\n"),
              (std::vector<text>{u"Scope  VariablType   Referred To in line:", u"FOO           Fn     1",
                                 u"foo           Fn     3"}));
    EXPECT_EQ(table_lines(u"Sub foo\nEnd Sub\nSub FOO\nEnd Sub\n"),
              (std::vector<text>{u"Scope  VariablType   Referred To in line:", u"foo           Fn     1",
                                 u"FOO           Fn     3"}));
}

// A table holding one global entry " Global\ a" with the given references.
variable_table one_global(const std::vector<int>& references) {
    variable_table table;
    // Creating the entry already stores the first reference, so the list must not be empty and the
    // loop below starts at 1.
    create_entry(table, u" Global\\ a", type_marker::none, references[0]);
    // Entries are numbered from 1 here, although the same entry is rows[0] in the table.
    for (std::size_t k = 1; k < references.size(); ++k) add_reference(table, 1, references[k], type_marker::none);
    return table;
}

// The table text of a filled table, made as the analysis makes it: header
// line and rows, each row beginning with its line feed.
text table_text_of(variable_table& table, int name_width, int entry_width) {
    xref_model model;
    model.name_width = name_width;
    model.entry_width = entry_width;
    add_report_rows(model, table);
    return report_table_text(model);
}

std::vector<int> lines_from(int first, int last) {
    std::vector<int> lines;
    for (int k = first; k <= last; ++k) lines.push_back(k);
    return lines;
}

TEST(ReportTable, ARowOf82CharactersIsNotWrapped) {
    variable_table table = one_global(lines_from(10, 30));
    // The line feed, 12 and 7 characters make 20; 21 numbers of two digits with 20 blanks between
    // them add 62, which gives exactly 82.
    text row = u"\n Global\\ a  " + spaces(7) + u"10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30";
    ASSERT_EQ(row.size(), 82u);
    text header = u"Scope  VariaType   Referred To in line:";
    EXPECT_EQ(table_text_of(table, 7, 10), header + row);
}

TEST(ReportTable, ARowOf83CharactersIsCutAfterTheFirstSpaceFrom77) {
    std::vector<int> lines = lines_from(10, 29);
    lines.push_back(100);
    variable_table table = one_global(lines);
    // 20 characters and 19 numbers with their blanks (57) end at position 77, the first place
    // where a cut is allowed. The blank stays on the first line, and the next is indented by 19,
    // the same column without the line feed.
    text first = u"\n Global\\ a  " + spaces(7) + u"10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 ";
    ASSERT_EQ(first.size(), 77u);
    text header = u"Scope  VariaType   Referred To in line:";
    EXPECT_EQ(table_text_of(table, 7, 10), header + first + u"\n" + spaces(19) + u"29 100");
}

TEST(ReportTable, ASpaceAtPosition76IsNoCut) {
    std::vector<int> lines = lines_from(10, 27);
    // The 5 after 27 is deliberate: references keep the order they were added in. 18 numbers reach
    // position 74, "5 " ends at 76, one short of the search, so the cut waits for the blank after
    // 1000 at 81.
    lines.insert(lines.end(), {5, 1000, 1001, 1002});
    variable_table table = one_global(lines);
    text first = u"\n Global\\ a  " + spaces(7);
    for (int k = 10; k <= 27; ++k) first += decimal_text(k) + u" ";
    first += u"5 1000 ";
    ASSERT_EQ(first.size(), 81u);
    ASSERT_EQ(first[75], u' ') << "position 76";
    const text header = u"Scope  VariaType   Referred To in line:";
    EXPECT_EQ(table_text_of(table, 7, 10), header + first + u"\n" + spaces(19) + u"1001 1002");
}

TEST(ReportTable, LongReferenceListsWrapUnderTheFirstReference) {
    variable_table table = one_global(lines_from(1000, 1400));
    text whole = table_text_of(table, 7, 10);
    std::vector<text> lines = text_lines(whole);
    text joined;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        EXPECT_LE(lines[k].size(), 82u);
        if (k > 1) {
            EXPECT_EQ(text_view(lines[k]).substr(0, 19), spaces(19));
        }
        // Column 20 is where references start on each line, and a cut leaves its blank at the end
        // of the line, so plain joining restores the list with single blanks.
        joined += mid(lines[k], 20);
    }
    EXPECT_EQ(joined, references_text(table, table.rows[0]));
}

TEST(ReportTable, RowsTheWrappingCannotShortenAreCutFromTheEntryWidth) {
    // With an entry width of 70 the indent reaches past position 77, so the
    // cut moves to the first space at or after position 81.
    text name(62, u'n');
    text row = u"\n" + pad_right(u" Global\\ " + name, 72) + spaces(7) + u"1 2 3";
    // The padding ends at position 80, "1" is at 81 and the blank after it at 82, where the cut
    // falls. The indent of 79 is the entry width plus 9, so "2" lands at 81 again and is cut in
    // the same way.
    EXPECT_EQ(wrap_row(row, 70), text(text_view(row).substr(0, 82)) + u"\n" + spaces(79) + u"2 \n" + spaces(79) + u"3");
    // Without any such space the rest of the row stays unwrapped.
    text single = u"\n" + pad_right(u" Global\\ " + name, 72) + spaces(7) + u"123456";
    EXPECT_EQ(wrap_row(single, 70), single);
}

TEST(ReportTable, EveryCharacterOfAVeryLongNameRowIsShownOnce) {
    text name(1500, u'q');
    std::vector<text> table = table_lines(u"Dim " + name + u"\n" + name + u" = 1\n" + name + u" = 2\n");
    // The first space from position 77 is the padding after the name, inside
    // the continuation indent, so each cut is made between the references.
    const text indent = spaces(1509 + 9);
    // The entry has 1509 characters, and the heading's field is 5 less: "Variable" and 1496 blanks
    // make 1504.
    EXPECT_EQ(table, (std::vector<text>{u"Scope  Variable" + spaces(1496) + u"Type   Referred To in line:",
                                        u" Global\\ " + name + spaces(9) + u"1 ", indent + u"2 ", indent + u"3"}));
}

TEST(ReportTable, HundredThousandRowsKeepTheirOrder) {
    variable_table table;
    const int n = 100'001;
    for (int k = 1; k <= n - 2; ++k) {
        // Names fall from v100000 to v000002 while the references rise from 1, so the sort has to
        // reverse the whole list. v000001 is left out.
        text key = u" Global\\ v" + pad_left(decimal_text(n - k), 6, u"0");
        create_entry(table, key, type_marker::none, k);
    }
    // Created last but sorted first. By plain character codes V would come before v; here the
    // lower entry number decides.
    create_entry(table, u" Global\\ v000000", type_marker::none, n - 1);
    create_entry(table, u" Global\\ V000000", type_marker::none, n);
    std::vector<text> lines = text_lines(table_text_of(table, 7, 16));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(n) + 1);
    EXPECT_EQ(lines[1], u" Global\\ v000000         " + decimal_text(n - 1));
    EXPECT_EQ(lines[2], u" Global\\ V000000         " + decimal_text(n));
    for (int k = 3; k <= n; ++k) {
        ASSERT_EQ(mid(lines[k], 11, 6), pad_left(decimal_text(k - 1), 6, u"0")) << k;
        ASSERT_EQ(mid(lines[k], 26), decimal_text(n - k + 1));
    }
}

}  // namespace
}  // namespace zp
