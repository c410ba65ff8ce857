// Whole analyses: the report of a program, byte for byte.

#include <gtest/gtest.h>

#include "analysis/report_text.h"
#include "text/keyword_list.h"

namespace zp {
namespace {

// Runs one small program through analyse_program and report_text and compares the whole report, so
// a change in spacing, order or line breaks fails as surely as a wrong line number.
const keyword_list& keywords() {
    static const keyword_list list = build_keyword_list();
    return list;
}

const char16_t worked_example[] =
    u"Dim total, count\n"
    u"Const MAXV = 100\n"
    u"\n"
    u"Sub AddItem(v)\n"
    u"  Local tmp\n"
    u"  tmp = v * 2\n"
    u"  total = total + tmp\n"
    u"  count = count + 1\n"
    u"End Sub\n"
    u"\n"
    u"Function Avg()\n"
    u"  If count > 0 Then Avg = total / count\n"
    u"End Function\n"
    u"\n"
    u"start:\n"
    u"  AddItem 5\n"
    u"  Print Avg(), MAXV\n"
    u"  If count < 3 Then GoTo start\n";

TEST(Analysis, WorkedExampleByteForByte) {
    const text report = report_text(analyse_program(worked_example, keywords()), u"\r\n");
    const text expected =
        u"\r\n"
        u"Functions:   1\r\n"
        u"CFunctions:  0\r\n"
        u"Csubs:       0\r\n"
        u"Subroutines: 1\r\n"
        u"Fonts:       0\r\n"
        u"Total:       2\r\n"
        u"\r\n"
        u"Scope  Variable   Type   Referred To in line:\r\n"
        u" Global\\ count           1 8 12 18\r\n"
        u" Global\\ MAXV            2 17\r\n"
        u" Global\\ total           1 7 12\r\n"
        u"!      \\ AddItem  Fn     16\r\n"
        u"!      \\ Avg      Fn     17\r\n"
        u"AddItem           Fn     4\r\n"
        u"AddItem\\ tmp             5 6 7\r\n"
        u"AddItem\\ v               4 6\r\n"
        u"Avg               Fn     11";
    EXPECT_EQ(report, expected);
}

}  // namespace
}  // namespace zp
