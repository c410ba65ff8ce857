// Rules that are easy to get slightly wrong without any other test noticing:
// each case is a small program and a line its report must hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/analysis/analysis_fixture.h"

namespace zp {
namespace {

// Analyses each case as a program of its own and looks for one expected line in its table, so the
// other rows may change without failing the case. many_lines repeats a statement to give a name
// more references than one row can hold.
std::string many_lines(const std::string& line, int count) {
    std::string out;
    for (int k = 0; k < count; ++k) out += line + "\n";
    return out;
}

struct guard_case {
    const char* rule;
    std::string source;
    // Compared exactly, padding and trailing spaces included. The long row ends in a space because
    // the cut comes after it.
    const char* expected_line;
};

TEST(GuardCases, EachReportHoldsItsLine) {
    const guard_case cases[] = {
        {"procedure names are looked for past an unnamed procedure's row 5, up to the first such row from 6 on",
         "Sub A\nEnd Sub\nSub B\nEnd Sub\nSub C\nEnd Sub\nSub D\nEnd Sub\nsub  \nend sub\nSub Foo\nEnd Sub\nFoo\n",
         "!      \\ Foo  Fn     13"},
        {"a long row is cut after the first space from position 77 on, not 76",
         "Dim abc\n" + many_lines("abc = 1", 40),
         " Global\\ abc         1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 "},
        {"@ belongs to a name", "a@b = 1\n", "!      \\ a@b  ***    1"},
        {"static declares a name in a procedure", "Sub Bar\n  Static s\n  s = 1\nEnd Sub\n", "Bar    \\ s           2 3"},
        {"a label stands first on its line: ab is no label in abc ab:", "abc ab: x = 1\n", "!      \\ ab   ***    1"},
    };
    for (const guard_case& c : cases) {
        const std::vector<text> lines = table_lines(text(c.source.begin(), c.source.end()));
        const std::string expected = c.expected_line;
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const text& line) { return narrow(line) == expected; });
        // The whole table goes into the failure message, which shows how near the closest row
        // came.
        std::string report;
        for (const text& line : lines) report += narrow(line) + "\n";
        EXPECT_TRUE(found) << c.rule << "\nexpected the line\n" << expected << "\nin\n" << report;
    }
}

}  // namespace
}  // namespace zp
