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
