// The edit that silences a code on a line: where it goes, and that the
// line is then silenced for that code with what was silenced before.

#include <gtest/gtest.h>

#include "analysis/diagnostics.h"
#include "analysis/suppressions.h"
#include "analysis_fixture.h"

namespace zp {
namespace {

std::uint32_t bit(diagnostic_code code) { return std::uint32_t(1) << static_cast<unsigned>(code); }

TEST(SuppressionEdits, JoinAStandingCommentOrWriteOne) {
    struct {
        text previous, line;  // previous empty: the line is the file's first
        std::string code;
        text previous_after, line_after;
    } cases[] = {
        // No comment: one at the end of the line, after its last word.
        {u"", u"  b = 1", "undeclared", u"", u"  b = 1 ' zarnetplus-ignore undeclared"},
        {u"x = 1", u"b = 1   ", "undeclared", u"x = 1", u"b = 1 ' zarnetplus-ignore undeclared   "},
        // A comment of the line's own: one on a line of its own before it, indented alike.
        {u"", u"  b = 1 ' why", "undeclared", u"", u"  ' zarnetplus-ignore undeclared\n  b = 1 ' why"},
        {u"", u"  b = \"'\" ' why", "undeclared", u"", u"  ' zarnetplus-ignore undeclared\n  b = \"'\" ' why"},
        // A suppression at the end of the line, or alone on the line before: the code joins it.
        {u"", u"NoSuch : b ' zarnetplus-ignore notAProcedure ", "undeclared", u"",
         u"NoSuch : b ' zarnetplus-ignore notAProcedure,undeclared "},
        {u"  ' zarnetplus-ignore notAProcedure", u"  NoSuch : b ' why", "undeclared", u"  ' zarnetplus-ignore notAProcedure,undeclared",
         u"  NoSuch : b ' why"},
    };
    for (const auto& c : cases) {
        const std::optional<text_view> previous = c.previous.empty() ? std::nullopt : std::optional<text_view>(c.previous);
        const std::uint32_t before = silenced_codes(c.line, previous);
        const suppression_edit edit = suppression_edit_for(c.line, previous, c.code);
        text previous_after = c.previous, line_after = c.line;
        (edit.on_previous_line ? previous_after : line_after).insert(edit.at, edit.inserted);
        EXPECT_EQ(narrow(previous_after), narrow(c.previous_after)) << narrow(c.line);
        EXPECT_EQ(narrow(line_after), narrow(c.line_after)) << narrow(c.line);
        // The edited line, the last line of what the edit leaves, is silenced for the code, and for what it was before.
        const std::vector<text> lines = text_lines(c.previous.empty() ? line_after : previous_after + u"\n" + line_after);
        const std::optional<text_view> before_last =
            lines.size() > 1 ? std::optional<text_view>(lines[lines.size() - 2]) : std::nullopt;
        const std::uint32_t after = silenced_codes(lines.back(), before_last);
        EXPECT_EQ(after, before | bit(*diagnostic_code_named(c.code))) << narrow(c.line);
    }
}

}  // namespace
}  // namespace zp
