// The layout of programs: indentation by blocks, keyword case and operator
// spacing, each case beside its rule; and over every program of the project's
// fixtures, examples and fuzz seeds, that a laid-out program means what the
// original means (the same rows, census and diagnostics) and that laying it
// out again changes nothing.

#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/program_layout.h"
#include "analysis_fixture.h"
#include "files/native_name.h"
#include "files/source_file.h"
#include "tests/support/program_meaning.h"

namespace zp {
namespace {

text laid_out(text_view source, const layout_options& options = {}) {
    return laid_out_source(source, analyse_program(source, test_keywords()), test_keywords(), options);
}

struct layout_case {
    const char16_t* source;
    const char16_t* expected;
    layout_options options = {};
};

TEST(ProgramLayout, IndentationFollowsTheBlocks) {
    const layout_case cases[] = {
        {u"Sub S(a)\nFor k = 1 To a\nIf k > 2 Then\nPrint k\nElseIf k = 1 Then\nPrint 1\nElse\nPrint 0\nEnd If\nNext k\nEnd Sub\n",
         u"Sub S(a)\n  For k = 1 To a\n    If k > 2 Then\n      Print k\n    ElseIf k = 1 Then\n      Print 1\n    Else\n      Print 0\n"
         u"    End If\n  Next k\nEnd Sub\n"},
        // Else If in two words divides the block like ElseIf.
        {u"If a Then\nPrint 1\nElse If b Then\nPrint 2\nEnd If\nx = 1\n", u"If a Then\n  Print 1\nElse If b Then\n  Print 2\nEnd If\nx = 1\n"},
        // Select Case: the Case lines a level in, their statements one more.
        {u"Select Case x\nCase 1\nPrint 1\nCase Else\nPrint 2\nEnd Select\n",
         u"Select Case x\n  Case 1\n    Print 1\n  Case Else\n    Print 2\nEnd Select\n"},
        {u"Do\nWhile a\nWend\nLoop Until b\n", u"Do\n  While a\n  Wend\nLoop Until b\n"},
        // A single-line If opens nothing; For and Next on one line neither; Next i, j closes two loops.
        {u"If a Then b = 1\nFor i = 1 To 2 : Print i : Next\nFor i = 1 To 2\nFor j = 1 To 2\nNext j, i\nx = 1\n",
         u"If a Then b = 1\nFor i = 1 To 2 : Print i : Next\nFor i = 1 To 2\n  For j = 1 To 2\nNext j, i\nx = 1\n"},
        // The width of a level; blank lines lose their blanks; comment lines are indented, their text kept.
        {u"Function F(n)\n   \n' say it  \nF = n\nEnd Function\n", u"Function F(n)\n\n    ' say it  \n    F = n\nEnd Function\n",
         {.indent = 4}},
        // Labels, tab-led lines and the bodies of CSub and DefineFont blocks stay as written.
        {u"Sub S\n  top:\n\tPrint 1\n      x = 1\nEnd Sub\nCSub C\n  00000000\n    0001\nEnd CSub\n DefineFont #8\n  0102\n End DefineFont\n",
         u"Sub S\n  top:\n\tPrint 1\n  x = 1\nEnd Sub\nCSub C\n  00000000\n    0001\nEnd CSub\n DefineFont #8\n  0102\n End DefineFont\n"},
        // An end without its block, and a block without its end, leave the levels sound.
        {u"Next\nx = 1\nFor i = 1 To 2\nSub S\ny = 2\nEnd Sub\n", u"Next\nx = 1\nFor i = 1 To 2\nSub S\n  y = 2\nEnd Sub\n"},
        // Line ends stay as they were, a last line without one too.
        {u"Sub S\r\nx = 1\r\nEnd Sub", u"Sub S\r\n  x = 1\r\nEnd Sub"},
    };
    for (const layout_case& c : cases) EXPECT_EQ(narrow(laid_out(c.source, c.options)), narrow(c.expected)) << narrow(c.source);
}

TEST(ProgramLayout, KeywordCaseChangesKeywordsOnly) {
    const text source = u"sub Show(n)\n  PRINT \"print\" ; n ' print\n  If n Then Exit Sub\nEnd sub\n";
    EXPECT_EQ(narrow(laid_out(source, {.keywords = keyword_case::upper})),
              "SUB Show(n)\n  PRINT \"print\" ; n ' print\n  IF n THEN EXIT SUB\nEND SUB\n");
    EXPECT_EQ(narrow(laid_out(source, {.keywords = keyword_case::lower})),
              "sub Show(n)\n  print \"print\" ; n ' print\n  if n then exit sub\nend sub\n");
    EXPECT_EQ(narrow(laid_out(source, {.keywords = keyword_case::title})),
              "Sub Show(n)\n  Print \"print\" ; n ' print\n  If n Then Exit Sub\nEnd Sub\n");
    EXPECT_EQ(narrow(laid_out(source)), narrow(source));
}

TEST(ProgramLayout, NormalSpacingAroundOperators) {
    struct example { const char16_t *source, *expected; };
    const example cases[] = {
        {u"x=a+b*2", u"x = a + b * 2"},
        {u"x=-1 : y=a*-b", u"x = -1 : y = a * -b"},
        {u"For i=1 To 10 Step -1", u"For i = 1 To 10 Step -1"},
        {u"Print a ,b;c", u"Print a, b; c"},
        {u"If a<>b And c>=d Then e=f(-1)", u"If a <> b And c >= d Then e = f(-1)"},
        {u"t=Timer - t0 : u=Timer -t0", u"t = Timer - t0 : u = Timer -t0"},
        {u"x=1e-5+2E+3", u"x = 1e-5 + 2E+3"},
        {u"Print \"a=b\";x 'c=d", u"Print \"a=b\"; x 'c=d"},
        {u"a$=b$+\"x\"", u"a$ = b$ + \"x\""},
        // A space after "Sub" would make this line a block end, and one in a header would change its name.
        {u"End Sub*2", u"End Sub*2"},
        {u"Sub A\\B(x,y)", u"Sub A\\B(x,y)"},
    };
    for (const example& c : cases)
        EXPECT_EQ(narrow(laid_out(c.source, {.spacing = operator_spacing::normal})), narrow(c.expected)) << narrow(c.source);
}

std::string meaning(text_view source) { return testing_support::program_meaning(source, test_keywords()); }

TEST(ProgramLayout, EveryFixtureKeepsItsMeaningAndSettles) {
    const std::filesystem::path root = PROJECT_SOURCE;
    std::vector<std::filesystem::path> programs;
    for (const char* folder : {"tests/formats/cases", "examples", "fuzz/seeds/source_analysis", "fuzz/seeds/byte_front",
                               "tests/cli/check_fixture", "tests/lsp/program", "tests/site/site_fixture"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder))
            if (entry.is_regular_file() && entry.path().extension() != ".zarnetplus-keywords") programs.push_back(entry.path());
    ASSERT_GT(programs.size(), 20u);
    const layout_options choices[] = {{},
                                      {.indent = 4, .keywords = keyword_case::upper, .spacing = operator_spacing::normal},
                                      {.indent = 1, .keywords = keyword_case::title, .spacing = operator_spacing::normal},
                                      {.indent = 3, .keywords = keyword_case::lower}};
    for (const std::filesystem::path& program : programs) {
        const text source = read_source_file(text_from_name_bytes(program.string())).source;
        const std::string original = meaning(source);
        for (const layout_options& options : choices) {
            const text once = laid_out(source, options);
            EXPECT_EQ(meaning(once), original) << program << " indent " << options.indent;
            EXPECT_EQ(narrow(laid_out(once, options)), narrow(once)) << program << " indent " << options.indent;
        }
    }
}

}  // namespace
}  // namespace zp
