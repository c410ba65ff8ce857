// The line model of the in-memory report view.

#include <gtest/gtest.h>

#include "shell/report_view.h"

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
