// Which comments document a procedure, and how their text is given.

#include <gtest/gtest.h>

#include "analysis/procedure_documentation.h"
#include "analysis/source_lines.h"
#include "analysis_fixture.h"

namespace zp {
namespace {

// The documentation of each procedure of the source, in header order.
std::vector<std::string> documentation_of(text_view source, std::span<const line_origin> origins = {}) {
    text storage;
    const std::vector<text_view> lines = source_lines(source, storage);
    const xref_model model = analyse_program(source, test_keywords());
    std::vector<std::string> out;
    for (const procedure_entry& p : model.procedures)
        out.push_back(narrow(procedure_documentation(lines, p, test_keywords(), origins)));
    return out;
}

TEST(ProcedureDocumentation, CommentsRightAboveTheHeaderAndAtItsEnd) {
    struct {
        const char16_t* source;
        std::vector<std::string> expected;
    } cases[] = {
        // Apostrophes and REM, their shared indentation left out, the header's own comment last.
        {u"x = 1\n' Flash the lamp\n'   times: how often\nSub Flash(times) ' blocks\nEnd Sub\n",
         {"Flash the lamp\n  times: how often\nblocks"}},
        {u"  REM Twice the value\r\n  rem of n\r\nFunction Twice(n)\r\nEnd Function\r\n", {"Twice the value\nof n"}},
        // A run of apostrophes is one mark; empty comment lines at either end are dropped, inner ones kept.
        {u"'''\n''' Blinks.\n'\n''' Fast.\n'''\nSub A\nEnd Sub\n", {"Blinks.\n\nFast."}},
        // A blank line or a statement ends the comments above; a comment after code is no documentation line.
        {u"' not mine\n\nSub A\nEnd Sub\n' not mine either\nx = 1 ' nor this\nSub B\nEnd Sub\n", {"", ""}},
        {u"Sub A\nEnd Sub\n' B's\nSub B\nEnd Sub\nSub C\nEnd Sub\n", {"", "B's", ""}},
        // Comments that silence diagnostics document nothing; "remark" begins no comment.
        {u"' zarnetplus-ignore undeclared\n' Drawn.\n' zarnetplus-ignore\nSub A ' zarnetplus-ignore undeclared\nEnd Sub\n",
         {"Drawn."}},
        {u"remark = 1\nSub A\nEnd Sub\n", {""}},
        // Each kind of block, the first line of the program included.
        {u"' glyphs\nDefineFont #2\n  00000000\nEnd DefineFont\n' code\nCSub Blit ' fast\n  00000000\nEnd CSub\n",
         {"glyphs", "code\nfast"}},
    };
    for (const auto& c : cases) EXPECT_EQ(documentation_of(c.source), c.expected) << narrow(c.source);
}

TEST(ProcedureDocumentation, OnlyTheHeadersOwnFileCounts) {
    // main.bas is "' main's", "#INCLUDE \"a.inc\"", "' own", "Sub B", "End Sub"; a.inc is "Sub A", "End Sub".
    const text_view expanded = u"' main's\nSub A\nEnd Sub\n' own\nSub B\nEnd Sub\n";
    const std::vector<line_origin> origins = {{0, 1}, {1, 1}, {1, 2}, {0, 3}, {0, 4}, {0, 5}};
    EXPECT_EQ(documentation_of(expanded, origins), (std::vector<std::string>{"", "own"}));
    // The include's last line above a header of the including file belongs to the include.
    const std::vector<line_origin> after_include = {{0, 1}, {1, 1}, {1, 2}, {1, 3}, {0, 3}, {0, 4}};
    EXPECT_EQ(documentation_of(expanded, after_include), (std::vector<std::string>{"", ""}));
}

}  // namespace
}  // namespace zp
