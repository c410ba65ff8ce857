// The width, registration and main passes over whole sources, and inputs
// that could break an index or the wrapping.

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis_fixture.h"

namespace zp {
namespace {

// Runs whole programs through table_lines and report_lines and compares finished rows, so order,
// padding, type marks and line numbers are checked together. A table starts with its heading and
// has its rows from index 1 on; in a full report the heading is at index 8 and the rows begin at
// 9. The BadInput tests use the same path for huge or meaningless sources.
TEST(Passes, TheLongestProcedureNameSetsTheNameWidth) {
    std::vector<text> table = table_lines(u"Sub VeryLongName(a)\nEnd Sub\nSub f\nx = 1\nEnd Sub\n");
    EXPECT_EQ(table[0], u"Scope       Variable        Type   Referred To in line:");
    for (std::size_t k = 1; k < table.size(); ++k) {
        SCOPED_TRACE(narrow(table[k]));
        // VeryLongName has 12 characters, so the second column starts at position 13. A row for a
        // name has its backslash there, and a procedure's own row has blanks.
        EXPECT_TRUE(mid(table[k], 13, 2) == u"\\ " || mid(table[k], 13, 7) == u"       ");
    }
}

TEST(Passes, AHeaderWithTwoSpacesHasTheEmptyName) {
    // The procedure's own row has a blank name. Foo is then no procedure name but an undeclared
    // word inside the unnamed scope, marked *** like x.
    EXPECT_EQ(table_lines(u"sub  Foo\nx = 1\nend sub\n"),
              (std::vector<text>{u"Scope  VariablType   Referred To in line:", u"              Fn     1",
                                 u"       \\ Foo  ***    1", u"       \\ x    ***    2"}));
}

TEST(Passes, AnUnnamedProcedureInRow5LeavesLaterProceduresNamed) {
    // Four procedures, an unnamed one in row 5, Foo in row 6: the call of Foo
    // at the main level is still a call (table_entries_test has the rule).
    const std::vector<text> table = table_lines(
        u"Sub A\nEnd Sub\nSub B\nEnd Sub\nSub C\nEnd Sub\nSub D\nEnd Sub\nsub  \nend sub\nSub Foo\nEnd Sub\nFoo\n");
    EXPECT_NE(std::find(table.begin(), table.end(), u"!      \\ Foo  Fn     13"), table.end());
}

TEST(Passes, StaticDeclaresANameInItsProcedure) {
    // The missing *** is the point: without the declaration s would be marked as undeclared.
    EXPECT_EQ(table_lines(u"Sub Bar\n  Static s\n  s = 1\nEnd Sub\n"),
              (std::vector<text>{u"Scope  VariablType   Referred To in line:", u"Bar           Fn     1",
                                 u"Bar    \\ s           2 3"}));
}

// A Dim makes a global inside a procedure too (DimInProcedures).
TEST(Passes, DeclarationsOutsideProceduresAreGlobal) {
    EXPECT_EQ(table_lines(u"Sub s\n  Dim a\nEnd Sub\nDim a\nDim b\nb = a\n"),
              (std::vector<text>{u"Scope  VariaType   Referred To in line:", u" Global\\ a         2 4 6",
                                 u" Global\\ b         5 6", u"s           Fn     1"}));
}

// Outside the procedures the registration records what a declaration
// statement declares; the main pass records every other word at the main level.
TEST(Passes, DeclarationStatementsOutsideProceduresDeclareOnlyTheirNames) {
    const struct {
        const char16_t* source;
        std::vector<text> rows;
    } cases[] = {
        {u"Dim n = Size(3), m(n)\n", {u" Global\\ m            1", u" Global\\ n            1", u"!      \\ Size  ***    1"}},
        {u"Const A = 1 : B = 2\n", {u" Global\\ A         1", u"!      \\ B  ***    1"}},
        {u"Sub Foo\nEnd Sub\nDim x : x = Foo(1)\n",
         {u" Global\\ x           3", u"!      \\ Foo  Fn     3", u"Foo           Fn     1"}},
        {u"Dim x : Dim y\n", {u" Global\\ x         1", u" Global\\ y         1"}},
    };
    for (const auto& c : cases) {
        std::vector<text> table = table_lines(c.source);
        SCOPED_TRACE(narrow(c.source));
        // The heading is left out because its spacing changes with the longest name.
        EXPECT_EQ(std::vector<text>(table.begin() + 1, table.end()), c.rows);
    }
}

// A line that names a file is not scanned; a name that begins like the
// directive still is.
TEST(Passes, IncludeLinesAreNotScanned) {
    EXPECT_EQ(table_lines(u"#Include \"lib.inc\"\n  #INCLUDE\t\"x.inc\"\n#include\"y.inc\"\n#include\n"
                          u"#Include nowhere\n#includes = 1\n"),
              (std::vector<text>{u"Scope  Variable    Type   Referred To in line:", u"!      \\ includes  ***    6"}));
}

// "scope|name|marker|lines " of every row, in report order.
std::vector<std::string> rows_of(text_view source) {
    const xref_model model = analyse_program(source, test_keywords());
    std::vector<std::string> rows;
    for (const xref_row& row : model.rows) rows.push_back(row_summary(model, row));
    return rows;
}

// "line:column+length" of every counted word of a row.
std::string positions_of(text_view source, std::string_view scope, std::string_view name) {
    const xref_model model = analyse_program(source, test_keywords());
    for (const xref_row& row : model.rows) {
        if (narrow(scope_text(model, row)) != scope || narrow(row_name(model, row)) != name) continue;
        std::string out;
        for (const word_position& p : row_positions(model, row))
            out += std::to_string(p.line) + ":" + std::to_string(p.column) + "+" + std::to_string(p.length) + " ";
        return out;
    }
    return "no row";
}

struct rows_case {
    const char16_t* source;
    std::vector<std::string> rows;
};

void expect_rows(const std::vector<rows_case>& cases) {
    for (const rows_case& c : cases) EXPECT_EQ(rows_of(c.source), c.rows) << narrow(c.source);
}

// A Dim makes globals wherever it stands; Local, Static and, in a
// procedure, Const make names of the procedure.
TEST(Passes, ADimInAProcedureMakesGlobals) {
    EXPECT_EQ(table_lines(u"Sub L\n  Dim UY(63), w = k\n  Local j : Dim q\nEnd Sub\nSub U\n  UY(1) = j + q\nEnd Sub\n"),
              (std::vector<text>{u"Scope  VariabType   Referred To in line:", u" Global\\ q          3 6",
                                 u" Global\\ UY         2 6", u" Global\\ w          2", u"L            Fn     1",
                                 u"L      \\ j          3", u"L      \\ k   ***    2", u"U            Fn     5",
                                 u"U      \\ j   ***    6"}));
    expect_rows({
        // A Dim after Then is not yet global for the procedures above it.
        {u"Sub A\n  x = 1\nEnd Sub\nSub B\n  If k Then Dim x\nEnd Sub\nSub C\n  x = 2\nEnd Sub\n",
         {"Global|x||5 8 ", "A||Fn|1 ", "A|x|***|2 ", "B||Fn|4 ", "B|k|***|5 ", "C||Fn|7 "}},
        // The current marker: a procedure's name gives Fn, in both passes.
        {u"Sub F\nEnd Sub\nSub G\n  Dim F : x = 1 : Dim F\nEnd Sub\n",
         {"Global|F|Fn|4 ", "F||Fn|1 ", "G||Fn|3 ", "G|x|***|4 "}},
        {u"Sub P\n  Const c = 1\n  Static s : Dim d\nEnd Sub\n", {"Global|d||3 ", "P||Fn|1 ", "P|c||2 ", "P|s||3 "}},
        // Nor in the body of a CSub, nor on a header line.
        {u"CSub cs\n  Dim x\nEnd CSub\nFunction f(Dim, y)\nEnd Function\n", {"cs||Fn|1 ", "f||Fn|4 ", "f|y||4 "}},
        // A global row made before is referred to.
        {u"Dim t\nSub S\n  Dim t(2)\nEnd Sub\n", {"Global|t||1 3 ", "S||Fn|2 "}},
    });
    EXPECT_EQ(positions_of(u"Sub S\n  Dim a\n  Local b : Dim a, c\nEnd Sub\n", "Global", "a"), "2:7+1 3:17+1 ")
        << "each word counted once, by the pass that records it";
}

// A name begins with a letter or an underscore; "#NAME" names NAME.
TEST(Passes, NamesBeginWithALetterOrAnUnderscore) {
    expect_rows({
        {u"PRINT @(x, y)\n", {"!|x|***|1 ", "!|y|***|1 "}},
        {u"Print #fd, x\nClose #fd\n", {"!|fd|***|1 2 ", "!|x|***|1 "}},
        {u"x = $ + ! + . + .x + @y + #1 + #gps + ##z\n", {"!|x|***|1 "}},
        {u"Open \"f\" For Input As #_in\n#Fd = 2\n", {"!|_in|***|1 ", "!|Fd|***|2 "}},
    });
    EXPECT_EQ(positions_of(u"Print #fd, x\nClose  #fd\n", "!", "fd"), "1:8+2 2:9+2 ") << "after the #";
}

TEST(Passes, DefineLinesDeclareGlobals) {
    expect_rows({
        {u"#DEFINE \"SIZE\", \"200\"\nDim a(SIZE)\nSub S\n  x = size\nEnd Sub\n",
         {"Global|a||2 ", "Global|SIZE||1 2 4 ", "S||Fn|3 ", "S|x|***|4 "}},
        {u"Dim n\n#define \"N\" \"1\"\n", {"Global|n||1 2 "}},
        // Inside a procedure it counts for nothing; not a keyword, nor a name of another shape.
        {u"Sub S\n  #define \"k\", \"1\"\n  k = 1\nEnd Sub\n#define \"print\"\n#define \"a b\"\n#define x \"y\"\n",
         {"Global|y||7 ", "S||Fn|1 ", "S|k|***|3 "}},
    });
    EXPECT_EQ(positions_of(u"#Define \"SIZE\", \"200\"\n", "Global", "SIZE"), "1:10+4 ") << "inside the quotes";
}

TEST(Passes, RemBeginsAComment) {
    expect_rows({
        {u"x = 1 : REM y z\n", {"!|x|***|1 "}},
        {u"If x Then rem q\n", {"!|x|***|1 "}},
        {u"10 REM x\n", {}},
        {u"x = f(1 : rem b)\n", {"!|b|***|1 ", "!|f|***|1 ", "!|x|***|1 "}},
        {u"remark = 2\n", {"!|remark|***|1 "}},
        {u"Rem Sub x\nRem End Sub\n", {}},
    });
}

TEST(Passes, CodeAndFontBodiesAreCountedButNotScanned) {
    // The CFunction block has no end line, so it runs to the end of the source and w makes no row.
    // The q in the font body makes none either.
    std::vector<text> lines = report_lines(
        u"CSub cs(x)\n  00000001 deadbeef\n  sub y\nEnd CSub\nz = 1\nDefineFont #9\n  04 q\nEnd DefineFont\n"
        u"CFunction cf\n  w = 2\n");
    EXPECT_EQ(lines[2], u"CFunctions:  1");
    EXPECT_EQ(lines[3], u"Csubs:       1");
    EXPECT_EQ(lines[4], u"Subroutines: 1") << "the body line 'sub y' is counted";
    EXPECT_EQ(lines[5], u"Fonts:       1");
    std::vector<text> table(lines.begin() + 8, lines.end());
    EXPECT_EQ(table, (std::vector<text>{
                         u"Scope  VariabType   Referred To in line:",
                         u"!      \\ z   ***    5",
                         u"cf           Fn     9",
                         u"cs           Fn     1",
                         u"cs     \\ x          1",
                         u"y            Fn     3",
                     }));
}

TEST(Passes, TwoHeadersOfOneProcedureShareTheFirstEntry) {
    EXPECT_EQ(table_lines(u"Sub Foo\nFoo\nSub Foo\nFoo\nEnd Sub\n"),
              (std::vector<text>{u"Scope  VariablType   Referred To in line:", u"Foo           Fn     1",
                                 u"Foo           Fn     3"}));
}

TEST(Passes, ManyNamesOnOneLineAreAllRecorded) {
    std::vector<text> table = table_lines(u"Dim a, b, c, d, e\n");
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table[5], u" Global\\ e         1");
}

TEST(BadInput, CarriageReturnsAndZeroCharactersOnly) {
    EXPECT_EQ(table_lines(text(1000, u'\r')).size(), 1u);
    // The length is given because a text built from the pointer alone would stop at the zero
    // character. Three lines are the heading, a and b.
    std::vector<text> table = table_lines(text(u"a\0b\n", 4));
    EXPECT_EQ(table.size(), 3u) << "a zero character separates words like any other";
}

TEST(BadInput, ATenMegabyteLineWithoutLineFeed) {
    text line;
    while (line.size() < 10'000'000) line += u"x = x + \"s\" ' ";
    // The first comment mark turns the rest of the line into a comment, so the scan must get past
    // megabytes of it. The declaration in front makes x global.
    line = u"Dim x : " + line;
    std::vector<text> lines = report_lines(line);
    // Nine fixed lines and a single row: x occurs several times but on one line.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[9], u" Global\\ x         1");
}

TEST(BadInput, HundredThousandProcedures) {
    text source;
    for (int k = 0; k < 100'000; ++k) source += u"Sub p" + decimal_text(k) + u"(a)\n  p" + decimal_text(k) + u" a\nEnd Sub\n";
    std::vector<text> lines = report_lines(source);
    EXPECT_EQ(lines[4], u"Subroutines: 100000");
    // Each procedure gives two rows, its own and the one for its parameter a, after the nine fixed
    // lines.
    ASSERT_EQ(lines.size(), 9u + 200'000u);
    EXPECT_EQ(lines[9], u"p0               Fn     1");
    EXPECT_EQ(lines[10], u"p0     \\ a              1 2");
}

TEST(BadInput, BinaryBytesAsText) {
    text source;
    // 7919 is odd, so every run of 256 steps yields each value from 0 to 255 once, line feeds,
    // quotes and zeros among them. The largest product is below 2 to the 32nd, so it doesn't wrap.
    for (int k = 0; k < 200'000; ++k) source.push_back(static_cast<char16_t>((k * 7919u) % 256u));
    std::vector<text> lines = report_lines(source);
    ASSERT_GE(lines.size(), 9u);
    std::vector<text> again = report_lines(source);
    // The content has no meaningful expected rows, so the test asks that a second run give the
    // same report, which would fail if state from the first run leaked into it.
    EXPECT_EQ(lines, again);
}

}  // namespace
}  // namespace zp
