// The statement rules the checks judge words by: where jumps go, what
// gives a name a value, the loop variable, the constants, and how many
// arguments a call passes.

#include <gtest/gtest.h>

#include "analysis/dialect_checks.h"
#include "analysis_fixture.h"

namespace zp {
namespace {

// The word of `line` that `word` names, as a position: its first place there.
word_position word_at(text_view line, text_view word, std::size_t from = 0) {
    const std::size_t start = line.find(word, from);
    EXPECT_NE(start, text_view::npos) << narrow(word) << " in " << narrow(line);
    return {1, static_cast<int>(start + 1), static_cast<int>(word.size())};
}

std::string targets_of(text_view line) {
    std::string out;
    for (const auto& [start, end] : jump_targets(line, test_keywords())) out += narrow(line.substr(start, end - start)) + " ";
    return out;
}

TEST(Jumps, TargetsOfGoToGoSubRestoreAndOn) {
    struct { text line; std::string targets; } cases[] = {
        {u"GoTo done", "done "},
        {u"If x Then GOSUB work Else goto 100 ' why", "work 100 "},
        {u"On n GoTo a, b , c : GoSub d", "a b c d "},
        {u"On key GoSub handler", "handler "},
        {u"Restore table", "table "},
        // Restore without a label; a line number 0 turns On Error GoTo off; Skip names no line.
        {u"Restore", ""},
        {u"Restore : x = 1", ""},
        {u"On Error GoTo 0", ""},
        {u"On ERROR Skip 3", ""},
        {u"Sprite Restore 1 : Blit Restore table", ""},
        {u"On Error GoTo fixed", "fixed "},
        // No target that is part of an expression, in a string or a comment; GoTo at the line's end.
        {u"GoTo base + 2", ""},
        {u"Print \"GoTo x\" ' GoTo y", ""},
        {u"x = 1 : REM GoTo y", ""},
        {u"GoTo", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(targets_of(c.line), c.targets) << narrow(c.line);
        EXPECT_TRUE(c.targets.empty() || mentions_jump(c.line)) << narrow(c.line);
    }
    EXPECT_FALSE(mentions_jump(u"Print gone, rest"));
}

TEST(Jumps, LineNumbersOfLines) {
    EXPECT_EQ(line_number_of_line(u"100 Print x"), u"100");
    EXPECT_EQ(line_number_of_line(u"  0020: x = 1"), u"20");
    EXPECT_EQ(line_number_of_line(u"0"), u"0");
    for (text_view none : {u"Print 100", u"100x = 1", u"1.5", u""}) EXPECT_EQ(line_number_of_line(none), u"") << narrow(none);
}

TEST(ValuesGiven, WhatAssignsAName) {
    struct { text line; text word; bool assigned; bool increment_is_command = true; } cases[] = {
        {u"LIMIT = 5", u"LIMIT", true},
        {u"  LIMIT(2) = 5", u"LIMIT", true},
        {u"If x Then LIMIT = 1", u"LIMIT", true},
        {u"Let LIMIT = 1", u"LIMIT", true},
        {u"For LIMIT = 1 To 3", u"LIMIT", true},
        {u"Inc LIMIT", u"LIMIT", true},
        {u"Inc LIMIT, -1 ' down", u"LIMIT", true},
        {u"Inc LIMIT(1)", u"LIMIT", true},
        {u"Input \"How many\"; LIMIT", u"LIMIT", true},
        {u"Input a, LIMIT(2), b", u"LIMIT", true},
        {u"Line Input #1, LIMIT$", u"LIMIT$", true},
        {u"Read a, LIMIT", u"LIMIT", true},
        {u"If n Then Read LIMIT Else Read b", u"LIMIT", true},
        // Read only: a comparison, an index, an argument, a prompt, a file number, a step, a Const's own value.
        {u"If LIMIT = 5 Then Print 1", u"LIMIT", false},
        {u"x = LIMIT", u"LIMIT", false},
        {u"a(LIMIT) = 1", u"LIMIT", false},
        {u"Print LIMIT", u"LIMIT", false},
        {u"Input LIMIT$; a", u"LIMIT$", false},
        {u"Input #LIMIT, a", u"LIMIT", false},
        {u"Read a(LIMIT)", u"LIMIT", false},
        {u"Read a + LIMIT", u"LIMIT", false},
        {u"Inc a, LIMIT", u"LIMIT", false},
        {u"For k = LIMIT To 10", u"LIMIT", false},
        {u"Const LIMIT = 10", u"LIMIT", false},
        {u"Print \"LIMIT = 5\" : x = LIMIT", u"LIMIT", false},
        {u"Line LIMIT, 0, 10, 10", u"LIMIT", false},
        // Inc of a program's own procedure is a call.
        {u"Inc LIMIT", u"LIMIT", false, false},
    };
    for (const auto& c : cases) {
        const std::size_t from = c.line.starts_with(u"Print \"") ? c.line.find(u':') : 0;
        EXPECT_EQ(is_assigned(c.line, word_at(c.line, c.word, from), test_keywords(), c.increment_is_command), c.assigned)
            << narrow(c.line);
    }
}

TEST(ValuesGiven, TheLoopVariable) {
    struct { text line; text word; bool loop; } cases[] = {
        {u"For k = 1 To 3", u"k", true},
        {u"  x = 0 : for   k% = 1 To n Step 2", u"k%", true},
        {u"If a Then For k = 1 To 2 : Next", u"k", true},
        {u"Next k", u"k", false},
        {u"For k = 1 To n", u"n", false},
        {u"Print For k", u"k", false},
        {u"Before k = 1", u"k", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_loop_variable(c.line, word_at(c.line, c.word)), c.loop) << narrow(c.line);
}

TEST(ValuesGiven, NamesAConstDeclares) {
    struct { text line; text word; bool constant; } cases[] = {
        {u"Const LIMIT = 10", u"LIMIT", true},
        {u"const a = 1, LIMIT = a * 2", u"LIMIT", true},
        {u"Dim x : Const LIMIT = 1", u"LIMIT", true},
        {u"Const a = LIMIT + 1", u"LIMIT", false},
        {u"Dim LIMIT = 10", u"LIMIT", false},
        {u"Const a = 1 : Dim LIMIT", u"LIMIT", false},
        {u"Local LIMIT", u"LIMIT", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_constant_declaration(c.line, word_at(c.line, c.word)), c.constant) << narrow(c.line);
}

TEST(Calls, ArgumentsPassedAndParametersDeclared) {
    struct { text line; text word; std::size_t passed; } cases[] = {
        {u"Two 1, 2, 3", u"Two", 3},
        {u"x = 1 : Two 1, \"a, b\", f(2, 3) ' c, d", u"Two", 3},
        {u"y = Two(1, 2, 3) + Two(4)", u"Two", 3},
        {u"Two(1, (2, 3))", u"Two", 2},
        {u"Two", u"Two", 0},
        {u"Two ' nothing", u"Two", 0},
        // No call with arguments: the name assigned to (a function's result), given as a value, or after a space and a bracket in an expression.
        {u"Two = a, b", u"Two", 0},
        {u"Two(1) = 2", u"Two", 0},
        {u"SetTick 100, Two, 1", u"Two", 0},
        {u"Print Two (1, 2)", u"Two", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(passed_argument_count(c.line, word_at(c.line, c.word), test_keywords()), c.passed) << narrow(c.line);
    EXPECT_EQ(declared_parameter_count(u"Sub Two(a, b)"), 2u);
    EXPECT_EQ(declared_parameter_count(u"Function f$(s$, n As Integer) As String ' (x, y, z)"), 2u);
    EXPECT_EQ(declared_parameter_count(u"sub Plain a, b(), c"), 3u);
    EXPECT_EQ(declared_parameter_count(u"Sub None()"), 0u);
    EXPECT_EQ(declared_parameter_count(u"Sub Bare"), 0u);
}

}  // namespace
}  // namespace zp

namespace zp {
namespace {

TEST(BuiltinUses, AReaderOfALineInOrderAnswersAsEachWordAlone) {
    // Strings, brackets, statements and Then/Else that the reader must carry from word to word.
    const text lines[] = {
        u"Open \"x\" For Output As #1 : Print #1, Output : Close #1",
        u"If n Then Open \"y\" For Append As #2 Else Print Append, Output",
        u"x = Math(Sum a()) + Sum : Math Set 0, a() : Print Set, \"Set\" ' Set",
        u"10 FrameBuffer Create : FrameBuffer Write F : Print Create, Write, F",
        u"Print \"unclosed Output",
    };
    statement_reader reader;  // one for every line, the words in order and then backwards
    for (const text& line : lines) {
        std::vector<word_position> words;
        for (std::size_t start = 0; start < line.size(); ++start) {
            if (!is_name_start(line[start]) || (start > 0 && is_word_character(line[start - 1]))) continue;
            std::size_t end = start;
            while (end < line.size() && is_word_character(line[end])) ++end;
            if (newer_word_of(line.substr(start, end - start)).any())
                words.push_back({1, static_cast<int>(start + 1), static_cast<int>(end - start)});
        }
        std::vector<word_position> backwards(words.rbegin(), words.rend());
        for (const std::vector<word_position>& order : {words, backwards})
            for (const word_position& word : order) {
                const newer_word kind = newer_word_of(line.substr(std::size_t(word.column - 1), std::size_t(word.length)));
                EXPECT_EQ(reader.is_builtin_use(line, word, kind), is_builtin_use(line, word, kind))
                    << utf8_bytes(line) << " at " << word.column;
            }
    }
}

}  // namespace
}  // namespace zp
