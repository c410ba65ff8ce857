// A line read as the scanner reads it: its lexemes and statements, the
// assignments, the calls open at a place, header parameters and the pieces
// of a declaration; and the foldable blocks of a program.

#include <gtest/gtest.h>

#include "analysis/statement_blocks.h"
#include "analysis/statement_words.h"
#include "analysis_fixture.h"

namespace zp {
namespace {

// "kind:text" of each lexeme, kinds as n k 1 s c.
std::string lexemes_of(text_view line) {
    std::string out;
    for (const lexeme& l : line_lexemes(line, test_keywords())) {
        // The kind's numeric value picks the letter, so this string must follow the order of the
        // enum: name, keyword, number, string, comment. A kind added or moved there has to be
        // changed here too.
        out += "nk1sc"[static_cast<int>(l.kind)];
        out += ":" + narrow(line.substr(l.start, l.length)) + " ";
    }
    return out;
}

TEST(LineLexemes, WordsStringsAndTheCommentAsTheScannerReadsThem) {
    // An apostrophe inside a string starts no comment, and quotes inside a comment start no
    // string. The comma produces no lexeme at all.
    EXPECT_EQ(lexemes_of(u"Print \"a ' b\", x1 ' note \"q\""), "k:Print s:\"a ' b\" n:x1 c:' note \"q\" ");
    EXPECT_EQ(lexemes_of(u"n = &hFF + 1.5 + mm.ver"), "n:n 1:&hFF 1:1.5 k:mm.ver ");
    // The suffix $ belongs to the name, and a string that is never closed runs to the end of the
    // line.
    EXPECT_EQ(lexemes_of(u"s$ = \"open"), "n:s$ s:\"open ");
    // A word that runs into the comment mark or an open string is not counted, so it is no lexeme.
    EXPECT_EQ(lexemes_of(u"don't"), "c:'t ");
    EXPECT_EQ(lexemes_of(u"a x\"b"), "n:a s:\"b ");
    EXPECT_EQ(lexemes_of(u""), "");
}

// The dialect's comment word, #NAME, the words that are no names and the
// name of a #DEFINE line, as the scanner counts them.
TEST(LineLexemes, CommentWordsNamesAndDefinedNames) {
    EXPECT_EQ(lexemes_of(u"x = 1 : REM y \"z"), "n:x 1:1 c:REM y \"z ");
    EXPECT_EQ(lexemes_of(u"If x Then rem q"), "k:If n:x k:Then c:rem q ");
    EXPECT_EQ(lexemes_of(u"x = f(1 : rem b)"), "n:x n:f 1:1 k:rem n:b ");
    EXPECT_EQ(lexemes_of(u"Print #fd, @(x); #1; #gps; #print"), "k:Print n:fd n:x 1:#1 k:#gps k:print ");
    EXPECT_EQ(lexemes_of(u"#DEFINE \"SIZE\", \"200\" ' c"), "s:\" n:SIZE s:\" s:\"200\" c:' c ");
    EXPECT_EQ(lexemes_of(u"#define \"a b\""), "s:\"a b\" ");
    EXPECT_EQ(lexemes_of(u"#include \"SIZE\""), "s:\"SIZE\" ");
}

TEST(LineLexemes, StatementsAreCutAtColonsOutsideStringsAndComments) {
    const text line = u"a = 1 : Print \"x:y\" ' c: d";
    // The lexemes hold offsets into this line, so line_statements must be given the same text they
    // were read from.
    const auto lexemes = line_lexemes(line, test_keywords());
    std::vector<std::string> parts;
    for (const statement_span& s : line_statements(line, lexemes)) parts.push_back(narrow(text_view(line).substr(s.start, s.end - s.start)));
    // The colons themselves belong to no statement, blanks around them are kept, and the last
    // statement ends where the comment begins.
    EXPECT_EQ(parts, (std::vector<std::string>{"a = 1 ", " Print \"x:y\" "}));
}

TEST(StatementWords, AssignmentTargets) {
    // The column counts from 1 and points at the first character of the name: in "total = total +
    // 1" the target is at 1 and the use at 9.
    struct probe { const char16_t* line; int column; bool assigned; };
    // What follows the name is not enough to decide: "a = 1" is a comparison after If or Print but
    // an assignment after Then. An index in brackets is stepped over, including an "=" in a string
    // inside it, and the variable of a For counts as assigned.
    for (const probe& p : {probe{u"total = total + 1", 1, true}, probe{u"total = total + 1", 9, false},
                           probe{u"  a(i, 2) = 5", 3, true}, probe{u"x = 1 : y = 2", 9, true}, probe{u"Let z = 3", 5, true},
                           probe{u"For k = 1 To n", 5, true}, probe{u"If a = 1 Then b = 2", 4, false},
                           probe{u"If a = 1 Then b = 2", 15, true}, probe{u"Print a = 1", 7, false},
                           probe{u"Flash a", 1, false}, probe{u"' a = 1", 3, false}, probe{u"a(\"=\") = 1", 1, true}})
        EXPECT_EQ(is_assignment_target(p.line, p.column, test_keywords()), p.assigned) << narrow(p.line) << " @" << p.column;
}

// "name/argument" of each open call, innermost first.
std::string calls_at(text_view line, std::uint32_t offset) {
    std::string out;
    // The offset is the number of characters before the cursor, so the line's length means its
    // end. Arguments count from 0.
    for (const open_call& c : calls_open_at(line, offset, test_keywords()))
        out += narrow(line.substr(c.name_start, c.name_length)) + "/" + std::to_string(c.argument) + " ";
    return out;
}

TEST(StatementWords, CallsOpenAtAPlace) {
    // Twice is closed again before the cursor, so it is not listed and its brackets count as part
    // of one argument of Add. Two commas at Add's own level make the argument number 2.
    EXPECT_EQ(calls_at(u"x = Add(1, Twice(a), ", 21), "Add/2 ");
    EXPECT_EQ(calls_at(u"x = Add(1, Twice(a, ", 20), "Twice/1 Add/1 ");
    // The comma inside the string separates nothing; the other two lead to argument 2.
    EXPECT_EQ(calls_at(u"Flash 1, \"a, b\", ", 17), "Flash/2 ");
    // A bracket with no name before it opens no call, and the comma inside it is not counted for
    // Flash, which stays at argument 1.
    EXPECT_EQ(calls_at(u"Flash 1, (2, 3", 14), "Flash/1 ");
    EXPECT_EQ(calls_at(u"Flash", 5), "");                 // the name is still being typed
    // The search begins anew after a colon, and a call without brackets is open once a blank
    // follows its name.
    EXPECT_EQ(calls_at(u"a = 1: Blink 4, ", 16), "Blink/1 ");
    EXPECT_EQ(calls_at(u"total = 1, ", 11), "");          // an assignment
    EXPECT_EQ(calls_at(u"Print Abs(", 10), "");           // keywords are no calls of ours
    EXPECT_EQ(calls_at(u"Flash 1 ' Twice(", 16), "");     // in the comment
}

TEST(StatementWords, HeaderSignatures) {
    struct probe { const char16_t* header; const char* label; std::vector<std::string> parameters; };
    // The label drops the indent and the comment. A parameter list may stand without brackets,
    // a(3) stays one parameter, and the result type after the closing bracket is in the label but
    // is no parameter.
    for (const probe& p : {probe{u"  Sub Flash(times, a(3), s$) ' blink", "Sub Flash(times, a(3), s$)", {"times", "a(3)", "s$"}},
                           probe{u"Sub Flash times, delay", "Sub Flash times, delay", {"times", "delay"}},
                           probe{u"CFunction Add(integer, integer) integer", "CFunction Add(integer, integer) integer", {"integer", "integer"}},
                           probe{u"Function Now()", "Function Now()", {}}, probe{u"Sub Go", "Sub Go", {}}}) {
        const procedure_signature s = signature_of_header(p.header);
        EXPECT_EQ(narrow(s.label), p.label);
        std::vector<std::string> parameters;
        // The pairs are offsets into the label, not the header, with the end exclusive. In the
        // first probe times is 10 to 15 in the label, though it starts at 12 in the indented
        // header.
        for (auto [start, end] : s.parameters) parameters.push_back(narrow(s.label.substr(start, end - start)));
        EXPECT_EQ(parameters, p.parameters) << p.label;
    }
}

TEST(StatementWords, RemovingOneDeclaredName) {
    struct probe { const char16_t* line; int column; const char* left; bool whole_line; };
    // A name goes with its dimensions, its type and one comma: the one after it, or the one before
    // it if it is last. A name that stands alone takes the whole statement and a colon next to it,
    // while a comment on the line stays.
    for (const probe& p : {probe{u"  Local a, b", 9, "  Local b", false}, probe{u"  Local a, b", 12, "  Local a", false},
                           probe{u"Local a(10) As Integer, b, c", 7, "Local b, c", false},
                           probe{u"Local a, b As Float, c", 10, "Local a, c", false},
                           probe{u"  Local k", 9, "", true}, probe{u"Local k : k2 = 1", 7, "k2 = 1", false},
                           probe{u"x = 1 : Local k", 15, "x = 1 ", false}, probe{u"Local k ' count", 7, "' count", false}}) {
        const std::optional<removal> r = removal_of_declared_name(p.line, p.column, test_keywords());
        // Fatal for the test, as the range is read from the optional just below.
        ASSERT_TRUE(r) << narrow(p.line);
        text left(p.line);
        left.erase(r->start, r->end - r->start);
        EXPECT_EQ(narrow(left), p.left) << narrow(p.line);
        // True only where nothing else was on the line, so the caller can drop the line itself and
        // not leave an empty one; a remaining comment makes it false.
        EXPECT_EQ(r->whole_line, p.whole_line) << narrow(p.line);
    }
    EXPECT_FALSE(removal_of_declared_name(u"Local a", 1, test_keywords()));  // the keyword
}

TEST(StatementWords, WhereALocalStatementTakesOneMoreName) {
    // The offset is just behind b, before the blank and the comment, so a further ", c" can be
    // inserted there. The keyword is found in any case.
    EXPECT_EQ(local_statement_end(u"  LOCAL a, b ' note", test_keywords()), 12u);
    EXPECT_EQ(local_statement_end(u"Local a : b = 1", test_keywords()), 7u);
    // A Dim gets no answer although it declares names too: only Local will do.
    EXPECT_FALSE(local_statement_end(u"  Dim a", test_keywords()));
    EXPECT_FALSE(local_statement_end(u"' Local a", test_keywords()));
}

std::vector<std::string> blocks_of(text_view source) {
    const xref_model model = analyse_program(source, test_keywords());
    std::vector<text> lines = text_lines(source);
    // The views point into the strings of lines, which must therefore stay unchanged until
    // statement_blocks has returned.
    std::vector<text_view> views(lines.begin(), lines.end());
    std::vector<std::string> out;
    // As with the lexemes, the letter is picked by the kind's value: If, For, Do, Select, comment
    // run, in the order of the enum.
    for (const statement_block& b : statement_blocks(model, views, test_keywords()))
        out.push_back(std::string("ifdsc").substr(static_cast<int>(b.kind), 1) + std::to_string(b.first_line) + "-" + std::to_string(b.last_line));
    return out;
}

TEST(StatementBlocks, FoldableBlocksAndCommentRuns) {
    EXPECT_EQ(blocks_of(u"' one\n"                      // 1
                        u"' two\n"                      // 2
                        u"For k = 1 To 3\n"             // 3
                        u"  If k > 1 Then ' more\n"     // 4
                        u"    Print k\n"                // 5
                        u"  ElseIf k = 0 Then\n"        // 6
                        u"  EndIf\n"                    // 7
                        u"  If k Then Print k\n"        // 8: one line
                        u"Next k\n"                     // 9
                        u"Do : Print 1 : Loop\n"        // 10: one line
                        u"Select Case n\n"              // 11
                        u"  Case 1\n"                   // 12
                        u"End Select\n"                 // 13
                        u"Do\n"                         // 14
                        u"  a = 1\n"                    // 15
                        u"Loop Until a\n"),             // 16
              (std::vector<std::string>{"c1-2", "f3-9", "i4-7", "s11-13", "d14-16"}));
    // Blocks stay within a procedure; an end without a block and a block without an end are ignored.
    EXPECT_EQ(blocks_of(u"Do\nSub A\n  For i = 1 To 2\n  Next\n  Loop\nEnd Sub\nNext\nIf a Then\n"),
              (std::vector<std::string>{"f3-4"}));
    // A run of comment lines takes the comment word too, not a line that a number or a tab begins.
    EXPECT_EQ(blocks_of(u"Rem a\n  ' b\nREM c\nx = 1\n10 rem d\n10 rem e\n\trem f\n\trem g\n"), (std::vector<std::string>{"c1-3"}));
    // The body of a CFunction is data: its apostrophes are no comments.
    EXPECT_EQ(blocks_of(u"CFunction F\n'00000000\n'00000001\nEnd CFunction\n' a\n' b\n"), (std::vector<std::string>{"c5-6"}));
}

}  // namespace
}  // namespace zp
