// Scanning lines into words: strings, comments, number literals, labels,
// header lines and declaration statements, seen in the rows they make.

#include <gtest/gtest.h>

#include "analysis/line_scanner.h"
#include "analysis_fixture.h"

namespace zp {
namespace {

// "scope|name|marker|lines " of every row, in report order.
std::vector<std::string> rows_of(text_view source) {
    const xref_model model = analyse_program(source, test_keywords());
    std::vector<std::string> rows;
    for (const xref_row& row : model.rows) rows.push_back(row_summary(model, row));
    return rows;
}

// The names a line records at the main level, in report order.
std::vector<std::string> names_of_line(text_view line) {
    const xref_model model = analyse_program(line, test_keywords());
    std::vector<std::string> names;
    for (const xref_row& row : model.rows) names.push_back(narrow(row_name(model, row)));
    return names;
}

TEST(LineScanner, StringsCommentsAndNumberLiterals) {
    const struct {
        const char16_t* line;
        std::vector<std::string> names;
    } cases[] = {
        {u"", {}},
        {u"' x = 1", {}},
        {u"  ' x = 1", {}},
        {u"Print \"abc,d\", e", {"e"}},
        {u"Print \"it's\", x", {"x"}},
        {u"f = g\"h", {"f"}},  // an unclosed string takes the word before it along
        {u"a = b'c", {"a"}},   // and so does a comment mark right after a word
        {u"p = q\"s\"r", {"p", "q", "r"}},
        {u"Rem this is y", {}},
        {u"a@b = 1", {"a@b"}},  // @ belongs to a name
        {u"x.y$ = z% + w!", {"w!", "x.y$", "z%"}},
        {u"v = 00 + 0.0 + 0e7 + &O17 + .0 + #1 + 12 + 3.5 + .5 + 1e3 + 7abc + &HFF + &B101 + &H + #0 + #00 + # + nan + .x",
         {"nan", "v"}},
    };
    for (const auto& c : cases) EXPECT_EQ(names_of_line(c.line), c.names) << narrow(c.line);
}

TEST(LineScanner, NewNamesBelongToTheScopeOfTheLine) {
    EXPECT_EQ(rows_of(u"Sub Foo\n\n\nCount = 1\nCount = 1\nCount = COUNT + 1\na = a + 1\na@b = 1\nEnd Sub\n"),
              (std::vector<std::string>{"Foo||Fn|1 ", "Foo|a|***|7 ", "Foo|a@b|***|8 ", "Foo|Count|***|4 5 6 "}));
}

TEST(LineScanner, HeaderLinesDeclareTheirParameters) {
    EXPECT_EQ(rows_of(u"Dim x\nSub Foo(a, b)\nLocal i\ni = a + x\ny = i\nEnd Sub\n"),
              (std::vector<std::string>{"Global|x||1 4 ", "Foo||Fn|2 ", "Foo|a||2 4 ", "Foo|b||2 ", "Foo|i||3 4 5 ",
                                        "Foo|y|***|5 "}));
}

TEST(LineScanner, LocalAndGlobalEntriesBothGetTheLine) {
    EXPECT_EQ(rows_of(u"Dim y\nSub Foo\nLocal x\nx = y\nEnd Sub\nz = y\n"),
              (std::vector<std::string>{"Global|y||1 4 6 ", "!|z|***|6 ", "Foo||Fn|2 ", "Foo|x||3 4 "}));
}

TEST(LineScanner, ProcedureNamesAreCallsWhereverTheyStand) {
    EXPECT_EQ(rows_of(u"Sub Foo\nEnd Sub\nFoo 1, 2\nSub Bar\nLocal a = Foo(1), b\nLocal c, d\nEnd Sub\n"),
              (std::vector<std::string>{"!|Foo|Fn|3 ", "Bar||Fn|4 ", "Bar|a||5 ", "Bar|b||5 ", "Bar|c||6 ", "Bar|d||6 ",
                                        "Bar|Foo|Fn|5 ", "Foo||Fn|1 "}));
}

// A declaration statement runs from its declaration word to a colon outside
// brackets or the line's end; it declares the names at bracket depth 0
// before an "=", and every other word in it is a plain reference.
TEST(LineScanner, DeclarationStatementsDeclareOnlyTheNamesTheyList) {
    EXPECT_EQ(rows_of(u"Dim LIMIT, n\n"
                      u"Sub Foo(a, b)\n"
                      u"Local c(LIMIT), d = c(2) + e\n"
                      u"Local k: total = k\n"
                      u"Static s = n : Local u\n"
                      u"Local p = Foo(1), q\n"
                      u"Dim r As Integer = 0.0, t = .5\n"
                      u"If a Then Local w = (b, ok), \"x:y\", z Else v = 1\n"
                      u"End Sub\n"),
              // A Dim in a procedure declares globals.
              (std::vector<std::string>{"Global|LIMIT||1 3 ", "Global|n||1 5 ", "Global|r||7 ", "Global|t||7 ", "Foo||Fn|2 ",
                                        "Foo|a||2 8 ", "Foo|b||2 8 ", "Foo|c||3 ", "Foo|d||3 ", "Foo|e|***|3 ", "Foo|k||4 ",
                                        "Foo|ok|***|8 ", "Foo|p||6 ", "Foo|q||6 ", "Foo|s||5 ", "Foo|total|***|4 ", "Foo|u||5 ",
                                        "Foo|v||8 ", "Foo|w||8 ", "Foo|z||8 "}));
}

// Outside the procedures the registration records what a declaration
// statement declares, wherever it stands on a line that begins with Dim or
// Const; the main pass records every other word at the main level.
TEST(LineScanner, TheRegistrationRecordsOnlyDeclaredNames) {
    EXPECT_EQ(rows_of(u"Dim n = Size(3), m(n) : Const A = Foo(1) : B = 2 : Dim x\nSub Foo\nEnd Sub\n"),
              (std::vector<std::string>{"Global|A||1 ", "Global|m||1 ", "Global|n||1 ", "Global|x||1 ", "!|B|***|1 ",
                                        "!|Foo|Fn|1 ", "!|Size|***|1 ", "Foo||Fn|2 "}));
}

TEST(LineScanner, Labels) {
    EXPECT_EQ(rows_of(u"GoTo Loop1\nLoop1: x = x + 1\nprint a: b = 2\nabc ab: y = 1\n  Indented:\nLate :\n"),
              (std::vector<std::string>{"!|a|***|3 ", "!|ab|***|4 ", "!|abc|***|4 ", "!|b|***|3 ", "!|Indented|Lbl|5 ",
                                        "!|Late|***|6 ", "!|Loop1|Lbl|1 2 ", "!|x|***|2 ", "!|y|***|4 "}))
        << "a label stands first on its line, a colon right after it";
}

// At the main level a declaration makes no entry; it marks one that exists.
TEST(LineScanner, DeclarationsAtTheMainLevelRecordOnlyExistingEntries) {
    EXPECT_EQ(rows_of(u"Local q\n"), (std::vector<std::string>{}));
    EXPECT_EQ(rows_of(u"q = 1\nLocal q, r\n"), (std::vector<std::string>{"!|q||1 2 "}));
}

// The byte form reads an ASCII line as the text form does, each byte of 80
// or more a character that ends a word; both read the line as if one space
// followed it.
TEST(LineScanner, BytesAndUnitsGiveTheSameWords) {
    const char* lines[] = {"x = y", "Dim a, b(2) = c : d", "Print \"s\" t ' u", "f = g\"h", "label: GoTo label",
                           "Local p = Foo(1), q", "MM.Ver$ + a@b", ""};
    for (const char* line : lines) {
        std::vector<gathered_word> from_bytes, from_units;
        gather_words(std::string_view(line), from_bytes);
        const std::string_view bytes(line);
        gather_words(text_view(text(bytes.begin(), bytes.end())), from_units);
        ASSERT_EQ(from_bytes.size(), from_units.size()) << line;
        for (std::size_t k = 0; k < from_bytes.size(); ++k) {
            EXPECT_EQ(from_bytes[k].start, from_units[k].start) << line;
            EXPECT_EQ(from_bytes[k].length, from_units[k].length) << line;
            EXPECT_EQ(from_bytes[k].hash, from_units[k].hash) << line;
            EXPECT_EQ(from_bytes[k].end, from_units[k].end) << line;
            EXPECT_EQ(from_bytes[k].role, from_units[k].role) << line;
        }
    }
    std::vector<gathered_word> words;
    gather_words(std::string_view("ab\xc3\xa9" "cd"), words);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].length, 2u);
    EXPECT_EQ(words[1].start, 4u);
    EXPECT_EQ(words[1].end, u' ') << "the space after the line ends the last word";
    gather_words(std::string_view("Dim a"), words);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1].role, statement_role::declared_name);
}

}  // namespace
}  // namespace zp
