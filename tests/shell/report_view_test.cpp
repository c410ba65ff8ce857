// The line model of the in-memory report view.

#include <gtest/gtest.h>

#include "analysis/report_text.h"
#include "shell/report_view.h"
#include "text/keyword_list.h"

namespace zp {
namespace {

TEST(ReportView, LineModel) {
    line_report_view view;
    EXPECT_EQ(view.whole_text(), u"");
    EXPECT_EQ(view.line_count(), 0u);
    view.append_line(u"");
    EXPECT_EQ(view.lines(), std::vector<text>{u""});
    EXPECT_EQ(view.whole_text(), u"") << "one empty line gives the empty text";
    view.append_line(u"a\r\nb\nc");
    view.append_line(u"");
    EXPECT_EQ(view.lines(), (std::vector<text>{u"", u"a", u"b", u"c", u""}));
    EXPECT_EQ(view.whole_text(), u"\r\na\r\nb\r\nc\r\n");
    view.clear();
    EXPECT_EQ(view.line_count(), 0u);
    view.append_line(u"x");
    EXPECT_EQ(view.whole_text(), u"x");
}

TEST(ReportView, ACarriageReturnWithoutLineFeedStaysInItsLine) {
    line_report_view view;
    view.append_line(u"a\r");
    view.append_line(u"\rb");
    EXPECT_EQ(view.lines(), (std::vector<text>{u"a\r", u"\rb"}));
    EXPECT_EQ(view.whole_text(), u"a\r\r\n\rb");
}

// The view receives a source's report as the report writer gives it, line
// breaks and all; the view's text is that report with CR LF.
TEST(ReportView, AnalysedSourceGivesTheReportText) {
    const keyword_list keywords = build_keyword_list();
    for (const text source : {u"", u"sub a\r\n  b = a\r\nend sub", u"\r\r\n\n", u"Dim x\nx = 1\nPrint x\n"}) {
        line_report_view view;
        analyse_source(source, view, keywords);
        EXPECT_TRUE(view.whole_text() == report_text(analyse_program(source, keywords), u"\r\n"));
    }
}

}  // namespace
}  // namespace zp

namespace zp {
namespace {

// A window control's lines: an empty line on an empty control waits for the next.
TEST(ControlLines, AnEmptyLineOnAnEmptyControlWaitsForTheNext) {
    control_lines lines;
    const auto first = lines.append(false, u"");
    EXPECT_FALSE(first.insert);
    const auto second = lines.append(false, u"a");
    EXPECT_TRUE(second.insert);
    EXPECT_TRUE(second.break_first) << "the held empty line comes first";
    const auto third = lines.append(true, u"");
    EXPECT_TRUE(third.insert && third.break_first);
    lines.append(false, u"");
    lines.clear();
    const auto after_clear = lines.append(false, u"b");
    EXPECT_TRUE(after_clear.insert);
    EXPECT_FALSE(after_clear.break_first) << "clearing drops a held empty line";
}

}  // namespace
}  // namespace zp
