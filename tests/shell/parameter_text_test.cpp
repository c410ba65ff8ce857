// Command-line tokens and the parameter text.

#include <random>

#include <gtest/gtest.h>

#include "shell/parameter_text.h"

namespace zp {
namespace {

struct command_line_case {
    const char16_t* command_line;
    const char16_t* parameter_text;
};

TEST(ParameterText, FromWholeCommandLines) {
    const command_line_case cases[] = {
        {u"zp.exe", u""},
        {u"", u""},
        {u"   ", u""},
        {u"\"C:\\Program Files\\zp.exe\"", u""},
        {u"zp.exe \"C:\\My Files\\a.bas\"", u"C:\\My Files\\a.bas"},
        {u"zp.exe C:\\My Files\\a.bas", u"C:\\My,Files\\a.bas"},
        {u"zp.exe   a    b  ", u"a,b"},
        {u"zp.exe \"dir\\\\\" x", u"dir\\\\,x"},          // a backslash before the closing quote stays
        {u"zp.exe \"a\\\"b", u"a\\,b"},                    // a backslash never escapes a quote
        {u"zp.exe \"ab\"cd", u"ab,cd"},                    // text after the closing quote is a new token
        {u"zp.exe x\"a b\"y z", u"xa by,z"},               // a quoted stretch inside a token keeps its spaces
        {u"zp.exe \"\" a", u",a"},                         // two quotes give an empty parameter
        {u"zp.exe \"  lead\"", u"  lead"},
        {u"zp.exe a\tb c", u"a\tb,c"},                     // a tab belongs to the token
        {u"zp.exe \"open to the end", u"open to the end"},
        {u"zp.exe x\"open stretch", u"xopen stretch"},
        {u"zp.exe relative.bas", u"relative.bas"},
    };
    for (const command_line_case& c : cases)
        EXPECT_EQ(parameter_text_from_command_line(c.command_line), text(c.parameter_text))
            << "command line: " << std::string(c.command_line, c.command_line + std::char_traits<char16_t>::length(c.command_line));
}

TEST(ParameterText, TokensKeepTheirQuotes) {
    EXPECT_EQ(command_line_tokens(u"p \"a b\"c d\"e f\""), (std::vector<text>{u"p", u"\"a b\"", u"c", u"d\"e f\""}));
    EXPECT_EQ(command_line_tokens(u"\"\"\"\""), (std::vector<text>{u"\"\"", u"\"\""}));
}

TEST(ParameterText, SplitArgumentsAreJoinedWithCommas) {
    EXPECT_EQ(join_parameters({}), u"");
    EXPECT_EQ(join_parameters({u"/home/u/my file.bas"}), u"/home/u/my file.bas");
    EXPECT_EQ(join_parameters({u"a\"b\"", u"", u"c"}), u"ab,,c");
}

// Random command lines of spaces, quotes, tabs and letters: the tokens hold
// every character of the line in order except separating spaces.
TEST(ParameterText, RandomCommandLinesTokeniseConsistently) {
    std::mt19937 random(20261220);
    const char16_t alphabet[] = {u' ', u' ', u'"', u'a', u'\\', u'\t', u'\u00e9', u','};
    for (int round = 0; round < 20000; ++round) {
        text line;
        const int size = static_cast<int>(random() % 24);
        for (int k = 0; k < size; ++k) line.push_back(alphabet[random() % std::size(alphabet)]);
        const std::vector<text> tokens = command_line_tokens(line);
        text joined;
        for (const text& token : tokens) {
            ASSERT_FALSE(token.empty()) << "round " << round;
            ASSERT_NE(token.front(), u' ');
            joined += token;
        }
        ASSERT_EQ(remove_all(joined, u" "), remove_all(line, u" ")) << "round " << round;
        ASSERT_LE(joined.size(), line.size());
        (void)parameter_text_from_command_line(line);
    }
}

}  // namespace
}  // namespace zp
