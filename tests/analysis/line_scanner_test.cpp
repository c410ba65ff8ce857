// Scanning single lines into the variable table (name width 7).

#include <gtest/gtest.h>

#include "analysis_fixture.h"

namespace zp {
namespace {

const text main_level = u"!      ";

// The table's markers as the tests write them; "**" is a name declared in its procedure.
std::string marker_name(type_marker marker) {
    switch (marker) {
        case type_marker::procedure: return "Fn";
        case type_marker::label: return "Lbl";
        case type_marker::declared: return "**";
        case type_marker::none: break;
    }
    return "";
}
const text in_foo = u"Foo    ";

struct scanner : ::testing::Test {
    variable_table table;
    scan_inputs inputs{test_keywords(), u" Global\\ "};

    int scan(text_view line, text_view scope, int line_number) {
        return scan_line(table, inputs, text(line) + u" ", scope, line_number);
    }
    // "key|marker|references" of every row, in row order.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (const table_row& row : table.rows) {
            out.push_back(narrow(text(row_key(table, row))) + "|" + marker_name(row.marker) + "|" +
                          narrow(references_text(table, row)));
        }
        return out;
    }
};

TEST_F(scanner, EmptyAndCommentLinesRecordNothing) {
    EXPECT_EQ(scan(u"", main_level, 1), 0);
    EXPECT_EQ(scan(u"' x = 1", main_level, 1), 0);
    EXPECT_TRUE(table.rows.empty());
}

TEST_F(scanner, NewNamesBelongToTheScopeOfTheLine) {
    EXPECT_EQ(scan(u"Count = 1", in_foo, 4), 14);
    EXPECT_EQ(scan(u"Count = 1", in_foo, 4), 0);
    EXPECT_EQ(scan(u"Count = COUNT + 1", in_foo, 6), 0);
    EXPECT_EQ(scan(u"a = a + 1", in_foo, 7), 10);
    EXPECT_EQ(scan(u"a@b = 1", in_foo, 8), 12) << "@ belongs to a name";
    EXPECT_EQ(rows(), (std::vector<std::string>{"Foo    \\ Count||4 6", "Foo    \\ a||7", "Foo    \\ a@b||8"}));
}

TEST_F(scanner, StringsCommentsAndUnclosedStrings) {
    scan(u"Print \"abc,d\", e", main_level, 1);
    scan(u"Print \"it's\", x", main_level, 2);
    scan(u"f = g\"h", main_level, 3);
    scan(u"a = b'c", main_level, 4);
    scan(u"p = q\"s\"r", main_level, 5);
    scan(u"Rem this is y", main_level, 6);
    EXPECT_EQ(rows(), (std::vector<std::string>{"!      \\ e||1", "!      \\ x||2", "!      \\ f||3", "!      \\ a||4",
                                                 "!      \\ p||5", "!      \\ q||5", "!      \\ r||5",
                                                 "!      \\ this||6", "!      \\ y||6"}));
}

TEST_F(scanner, NumberLiteralsAreDropped) {
    scan(u"v = 00 + 0.0 + 0e7 + &O17 + .0 + #1 + 12 + 3.5 + .5 + 1e3 + 7abc + &HFF + &B101 + &H + #0 + #00 + # + nan + .x",
         main_level, 1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"!      \\ v||1", "!      \\ #00||1", "!      \\ #||1",
                                                 "!      \\ nan||1", "!      \\ .x||1"}));
}

TEST_F(scanner, HeaderLinesDeclareTheirParameters) {
    register_procedure(table, in_foo, 2);
    scan(u"Dim x", u" Global", 1);
    scan(u"Sub Foo(a, b)", in_foo, 2);
    scan(u"Local i", in_foo, 3);
    scan(u"i = a + x", in_foo, 4);
    scan(u"y = i", in_foo, 5);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Foo    \\ Foo|Fn|2", " Global\\ x||1 4", "Foo    \\ a|**|2 4",
                                                 "Foo    \\ b|**|2", "Foo    \\ i|**|3 4 5", "Foo    \\ y||5"}));
}

TEST_F(scanner, LocalAndGlobalEntriesBothGetTheLine) {
    scan(u"Dim y", u" Global", 1);
    scan(u"Local x", in_foo, 2);
    scan(u"x = y", in_foo, 3);
    scan(u"z = y", main_level, 8);
    EXPECT_EQ(rows(), (std::vector<std::string>{" Global\\ y||1 3 8", "Foo    \\ x|**|2 3", "!      \\ z||8"}));
}

TEST_F(scanner, ProcedureNamesAndTheMarkerAfterThem) {
    register_procedure(table, in_foo, 1);
    scan(u"Foo 1, 2", main_level, 5);
    scan(u"Local a = Foo(1), b", u"Bar    ", 6);
    scan(u"Local c, d", u"Bar    ", 7);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Foo    \\ Foo|Fn|1", "!      \\ Foo|Fn|5", "Bar    \\ a|**|6",
                                                 "Bar    \\ Foo|Fn|6", "Bar    \\ b|**|6", "Bar    \\ c|**|7",
                                                 "Bar    \\ d|**|7"}));
}

// A declaration statement runs from its declaration word to a colon outside
// brackets or the line's end; it declares the names at bracket depth 0
// before an "=", and every other word in it is a plain reference.
TEST_F(scanner, DeclarationStatementsDeclareOnlyTheNamesTheyList) {
    register_procedure(table, in_foo, 2);
    scan(u"Dim LIMIT, n", u" Global", 1);
    scan(u"Sub Foo(a, b)", in_foo, 2);
    scan(u"Local c(LIMIT), d = c(2) + e", in_foo, 3);
    scan(u"Local k: total = k", in_foo, 4);
    scan(u"Static s = n : Local u", in_foo, 5);
    scan(u"Local p = Foo(1), q", in_foo, 6);
    scan(u"Dim r As Integer = 0.0, t = .5", in_foo, 7);
    scan(u"If a Then Local w = (b, ok), \"x:y\", z Else v = 1", in_foo, 8);
    EXPECT_EQ(rows(), (std::vector<std::string>{
                          "Foo    \\ Foo|Fn|2 6", " Global\\ LIMIT||1 3", " Global\\ n||1 5", "Foo    \\ a|**|2 8",
                          "Foo    \\ b|**|2 8", "Foo    \\ c|**|3", "Foo    \\ d|**|3", "Foo    \\ e||3",
                          "Foo    \\ k|**|4", "Foo    \\ total||4", "Foo    \\ s|**|5", "Foo    \\ u|**|5",
                          "Foo    \\ p|**|6", "Foo    \\ q|**|6", "Foo    \\ r|**|7", "Foo    \\ t|**|7",
                          "Foo    \\ w|**|8", "Foo    \\ ok||8", "Foo    \\ z|**|8", "Foo    \\ v|**|8"}));
}

// In the global scope only the declared names are recorded; the main pass
// scans the rest of the line at the main level.
TEST_F(scanner, TheRegistrationRecordsOnlyDeclaredNames) {
    register_procedure(table, in_foo, 9);
    scan(u"Dim n = Size(3), m(n) : Const A = Foo(1) : B = 2 : Dim x", u" Global", 1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Foo    \\ Foo|Fn|9", " Global\\ n||1", " Global\\ m||1",
                                                 " Global\\ A||1", " Global\\ x||1"}));
}

TEST_F(scanner, AGlobalEntryWithAnEmptyMarkerTakesFnFromAProcedureName) {
    scan(u"Dim Foo", u" Global", 1);
    register_procedure(table, in_foo, 2);
    scan(u"Foo", main_level, 3);
    EXPECT_EQ(rows(), (std::vector<std::string>{" Global\\ Foo|Fn|1 3", "Foo    \\ Foo|Fn|2"}));
}

TEST_F(scanner, TheWordGlobalIsAProcedureNameOnceAGlobalEntryExists) {
    scan(u"Dim g", u" Global", 1);
    scan(u"GLOBAL = 1", main_level, 2);
    EXPECT_EQ(rows(), (std::vector<std::string>{" Global\\ g||1", "!      \\ GLOBAL|Fn|2"}));
}

TEST_F(scanner, Labels) {
    scan(u"GoTo Loop1", main_level, 1);
    scan(u"Loop1: x = x + 1", main_level, 2);
    scan(u"print a: b = 2", main_level, 3);
    scan(u"abc ab: y = 1", main_level, 4);  // a label stands first on its line
    EXPECT_EQ(rows(), (std::vector<std::string>{"!      \\ Loop1|Lbl|1 2", "!      \\ x||2", "!      \\ a||3",
                                                 "!      \\ b||3", "!      \\ abc||4", "!      \\ ab||4",
                                                 "!      \\ y||4"}));
}

TEST_F(scanner, DeclarationsAtTheMainLevelRecordOnlyExistingEntries) {
    scan(u"Dim q", main_level, 1);
    EXPECT_TRUE(table.rows.empty());
    scan(u"q = 1", main_level, 2);
    scan(u"Dim q, r", main_level, 3);
    EXPECT_EQ(rows(), (std::vector<std::string>{"!      \\ q|**|2 3"}));
}

}  // namespace
}  // namespace zp
