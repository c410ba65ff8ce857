// The diagnostics of programs, one table of cases per code, their
// severities and Option Explicit, the words of newer versions, one
// diagnostic a word, suppression comments, and the rename conflict rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "analysis/diagnostics.h"
#include "analysis/source_lines.h"
#include "analysis_fixture.h"

namespace zp {
namespace {

// "code/severity@line:column" of every diagnostic of the program, in order;
// `files` are the files the main file may include.
std::vector<std::string> diagnosed(text_view source, const diagnostic_severities& severities = default_severities(),
                                   const std::map<text, text>& files = {}) {
    const expanded_program program = expand_includes(u"main.bas", source, [&](text_view path) {
        const auto found = files.find(text(path));
        return found == files.end() ? included_file{{}, u"No such file"} : included_file{found->second, {}};
    });
    const xref_model model = analyse_program(program.source, test_keywords());
    text storage;
    const std::vector<text_view> lines = source_lines(program.source, storage);
    std::vector<std::string> out;
    for (const diagnostic& d : program_diagnostics(model, build_symbols(model, program.source), lines, &program, severities))
        out.push_back(std::string(diagnostic_code_name(d.code)) + "/" + std::string(severity_name(d.severity)) + "@" +
                      std::to_string(d.at.line) + ":" + std::to_string(d.at.column));
    return out;
}

using list = std::vector<std::string>;

TEST(Diagnostics, EachCode) {
    struct { text source; list expected; } cases[] = {
        // undeclared: once per name and scope, in a procedure and at the main level; a note without Option Explicit.
        {u"Sub S\n  b = 1\n  b = b + 1\nEnd Sub\nc = 2\nb = c\n", {"undeclared/note@2:3", "undeclared/note@5:1", "undeclared/note@6:1"}},
        {u"Dim b\nSub S\n  b = 1\nEnd Sub\n", {}},
        // unusedLocal: a Local used once, where it is declared; a parameter is no local.
        {u"Sub S(p)\n  Local a, u\n  u = 1\nEnd Sub\n", {"unusedLocal/warning@2:9"}},
        // duplicateProcedure: the second header, letter case ignored.
        {u"Sub S\nEnd Sub\nsub s\nEnd Sub\n", {"duplicateProcedure/error@3:5"}},
        // notAProcedure: a statement that calls a name, after a colon, Then or Else too; the
        // names it calls are told as undeclared only where nothing else stands on them.
        {u"Dim x, y, z(2)\nNoSuch\nx = 1 : Other 2\nIf x Then Third\ny = 1\ntop:\nz(1) = 2\n",
         {"notAProcedure/warning@2:1", "notAProcedure/warning@3:9", "notAProcedure/warning@4:11"}},
        {u"Sub S\nEnd Sub\nS\n", {}},
        // missingInclude: the directive's whole line.
        {u"x = 1\n#Include \"nope.inc\"\n", {"undeclared/note@1:1", "missingInclude/error@2:1"}},
    };
    for (const auto& c : cases) EXPECT_EQ(diagnosed(c.source), c.expected) << narrow(c.source);
}

// The checks that find bugs, each with the cases where it must stay silent.
TEST(Diagnostics, TheBugsOfTheExampleAndNothingElse) {
    EXPECT_EQ(diagnosed(u"Const LIMIT = 10\nSub Two(a, b)\n  Print a + b\nEnd Sub\nSub Count\n  For k = 1 To 3\n  Next k\nEnd Sub\n"
                        u"Dim k\nTwo 1, 2, 3\nLIMIT = 5\nGoTo nowhere\nCount\n"),
              (list{"globalLoopVariable/warning@6:7", "argumentCount/warning@10:1", "constAssigned/error@11:1", "missingLabel/error@12:6"}));
}

TEST(Diagnostics, MissingLabels) {
    // Without the notes of the targets that are undeclared names too (a label's scope is its own).
    diagnostic_severities severities = default_severities();
    severities[std::size_t(diagnostic_code::undeclared)] = diagnostic_severity::off;
    struct { text source; list expected; } cases[] = {
        {u"GoTo nowhere\n", {"missingLabel/error@1:6"}},
        {u"Dim n\ndone:\nOn n GoSub done, gone : Restore nodata\n", {"missingLabel/error@3:18", "missingLabel/error@3:33"}},
        {u"If 1 Then GoTo 100 Else GoTo 200\n200 Print 2\n", {"missingLabel/error@1:16"}},
        // Defined anywhere, in any letter case, indented by a tab, as a line number with leading zeros.
        {u"GoTo Done\nSub S\n\tdone: Print 1\nEnd Sub\n", {}},
        {u"GoSub 20\nRestore 0020\n20 Print 2\n", {}},
        // No target: Restore alone, On Error GoTo 0 and Skip; a name the program declares.
        {u"Restore\nOn Error GoTo 0\nOn Error Skip 2\nDim where$\nRestore where$\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(diagnosed(c.source, severities), c.expected) << narrow(c.source);
    // A label of an included file; a program with an #INCLUDE that is not read may have it there.
    const std::map<text, text> files = {{u"lib.inc", u"far:\n"}};
    EXPECT_EQ(diagnosed(u"#Include \"lib.inc\"\nGoTo far\n", severities, files), (list{}));
    EXPECT_EQ(diagnosed(u"#Include \"lib.inc\"\n#Include \"nope.inc\"\nGoTo nowhere\n", severities, files),
              (list{"missingInclude/error@2:1"}));
    const text unread = u"#Include \"lib.inc\"\nGoTo nowhere\n";
    const xref_model model = analyse_program(unread, test_keywords());
    text storage;
    EXPECT_TRUE(program_diagnostics(model, build_symbols(model, unread), source_lines(unread, storage), nullptr, severities).empty());
    // An #INCLUDE of a file read before stands in place of nothing unread.
    EXPECT_EQ(diagnosed(u"#Include \"lib.inc\"\n#Include \"lib.inc\"\nGoTo nowhere\n", severities, files),
              (list{"missingInclude/error@2:1", "missingLabel/error@3:6"}));
}

TEST(Diagnostics, ArgumentCounts) {
    struct { text source; list expected; } cases[] = {
        {u"Sub Two(a, b)\nEnd Sub\nTwo 1, 2, 3\nTwo(1, 2, 3)\n", {"argumentCount/warning@3:1", "argumentCount/warning@4:1"}},
        {u"Function F(x)\n  F = x\nEnd Function\nPrint F(1, 2) + F(3)\n", {"argumentCount/warning@4:7"}},
        {u"Sub Zero\nEnd Sub\nZero 1\n", {"argumentCount/warning@3:1"}},
        // Fewer are allowed; a function's result assigned inside it is no call; a CSub's body is machine code.
        {u"Sub Two(a, b)\nEnd Sub\nTwo 1\nTwo\nTwo 1, \"x, y\"\n", {}},
        {u"Function Twice(x)\n  Twice = x * 2, 3\nEnd Function\nPrint Twice(2)\n", {}},
        {u"CSub Blink integer\n  00000000\nEnd CSub\nBlink 1, 2\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(diagnosed(c.source), c.expected) << narrow(c.source);
}

TEST(Diagnostics, ConstantsAssigned) {
    struct { text source; list expected; } cases[] = {
        {u"Const LIMIT = 10\nLIMIT = 5\nInc LIMIT\nFor LIMIT = 1 To 2 : Next\nInput \"?\"; LIMIT\nRead LIMIT\nPrint LIMIT\n",
         {"constAssigned/error@2:1", "constAssigned/error@3:5", "constAssigned/error@4:5", "constAssigned/error@5:12", "constAssigned/error@6:6"}},
        // In a procedure without a Local of that name, and a procedure's own constant.
        {u"Const LIMIT = 10\nSub S\n  LIMIT = 1\nEnd Sub\nSub T\n  Const K = 1\n  K = 2\nEnd Sub\n",
         {"constAssigned/error@3:3", "constAssigned/error@7:3"}},
        // Shadowed by a Local, a Static or a parameter; only read; Inc of the program's own Sub is a call.
        {u"Const LIMIT = 10\nSub S(v)\n  Local LIMIT\n  LIMIT = v\nEnd Sub\nSub T\n  Static LIMIT\n  LIMIT = 1\nEnd Sub\n"
         u"Sub U(LIMIT)\n  LIMIT = 2\nEnd Sub\nPrint LIMIT\n", {}},
        {u"Const LIMIT = 10\nSub Inc(v)\nEnd Sub\nInc LIMIT\n", {}},
        // A Dim of the name is no constant.
        {u"Dim LIMIT = 10\nLIMIT = 5\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(diagnosed(c.source), c.expected) << narrow(c.source);
}

TEST(Diagnostics, GlobalLoopVariables) {
    struct { text source; list expected; } cases[] = {
        {u"Dim k, j\nSub S\n  For k = 1 To 3 : Next\n  If k Then For j = 1 To 2 : Next\nEnd Sub\n",
         {"globalLoopVariable/warning@3:7", "globalLoopVariable/warning@4:17"}},
        // A global constant as the loop variable is told as assigned, once.
        {u"Const K = 1\nSub S\n  For K = 1 To 3 : Next\nEnd Sub\n", {"constAssigned/error@3:7"}},
        // A Local, a Static, a parameter, a Dim of the procedure; the main level's loop.
        {u"Dim k\nSub S(p)\n  Local k\n  Static j\n  For k = 1 To 3 : Next\n  For j = 1 To 3 : Next\n  For p = 1 To 3 : Next\nEnd Sub\n"
         u"Sub T\n  Dim m\n  For m = 1 To 2 : Next\nEnd Sub\nFor k = 1 To 2 : Next\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(diagnosed(c.source), c.expected) << narrow(c.source);
}

TEST(Diagnostics, TheBugChecksNameTheirPlaces) {
    const text source = u"Const LIMIT = 10\nSub Two(a, b)\nEnd Sub\nSub Count\n  For k = 1 To 3\n  Next k\nEnd Sub\n"
                        u"Dim k\nTwo 1, 2, 3\nLIMIT = 5\nGoTo nowhere\nCount\n";
    const xref_model model = analyse_program(source, test_keywords());
    text storage;
    std::vector<std::string> told;
    for (const diagnostic& d : program_diagnostics(model, build_symbols(model, source), source_lines(source, storage), nullptr, default_severities())) {
        told.push_back(narrow(d.message));
        for (const related_place& r : d.related)
            told.push_back("  " + std::to_string(r.at.line) + ":" + std::to_string(r.at.column) + " " + narrow(r.message));
    }
    EXPECT_EQ(told, (list{"k, the variable of a For loop in Count, is a global: the loop changes the value the rest of the program sees",
                          "  8:5 declared a global here",
                          "Two is called with 3 arguments, but it has 2 parameters", "  2:5 defined with 2 parameters",
                          "LIMIT is given a value in the main program, but Const declared it a constant", "  1:7 declared a constant here",
                          "nowhere names a label, but no line of the program defines it"}));
}

TEST(Diagnostics, OptionExplicitMakesUndeclaredNamesErrors) {
    struct { text source; list expected; } cases[] = {
        {u"Option Explicit\nSub S\n  b = 1\nEnd Sub\nc = 2\n", {"undeclared/error@3:3", "undeclared/error@5:1"}},
        // In any letter case, after a colon, anywhere in the program; not in a comment or a string.
        {u"c = 2\nx: OPTION  explicit ' strict\n", {"undeclared/error@1:1"}},
        {u"c = 2\n' Option Explicit\nPrint \"Option Explicit\"\n", {"undeclared/note@1:1"}},
        {u"c = 2\nOption Explicits\n", {"undeclared/note@1:1", "undeclared/note@2:8"}},
    };
    for (const auto& c : cases) EXPECT_EQ(diagnosed(c.source), c.expected) << narrow(c.source);
    // An Option Explicit in an included file holds for the whole program.
    const std::map<text, text> files = {{u"lib.inc", u"Option Explicit\n"}};
    EXPECT_EQ(diagnosed(u"#Include \"lib.inc\"\nc = 2\n", default_severities(), files), (list{"undeclared/error@2:1"}));
    // A severity set for the code holds with Option Explicit and without.
    diagnostic_severities warnings = default_severities();
    warnings[std::size_t(diagnostic_code::undeclared)] = diagnostic_severity::warning;
    EXPECT_EQ(diagnosed(u"Option Explicit\nc = 2\n", warnings), (list{"undeclared/warning@2:1"}));
    EXPECT_EQ(diagnosed(u"c = 2\n", warnings), (list{"undeclared/warning@1:1"}));
}

TEST(Diagnostics, AnUndeclaredNameIsToldAtItsFirstUseWithTheOthersRelated) {
    const text source = u"Sub S\n  t = 1\n  Print t, t\nEnd Sub\nt = 3\n";
    const xref_model model = analyse_program(source, test_keywords());
    text storage;
    const std::vector<diagnostic> found =
        program_diagnostics(model, build_symbols(model, source), source_lines(source, storage), nullptr, default_severities());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(narrow(found[0].message), "t is used in S without a declaration");
    std::vector<std::string> related;
    for (const related_place& r : found[0].related)
        related.push_back(std::to_string(r.at.line) + ":" + std::to_string(r.at.column) + " " + narrow(r.message));
    EXPECT_EQ(related, (list{"3:9 used here too", "3:12 used here too"}));
    EXPECT_EQ(narrow(found[1].message), "t is used in the main program without a declaration");
    EXPECT_TRUE(found[1].related.empty());
}

TEST(Diagnostics, NewerCommandsAndFunctionsAreNoNames) {
    struct { text source; list expected; } cases[] = {
        // A command at a statement's start, a function before "(": neither undeclared nor a call of no procedure.
        {u"Dim total, a(3)\nInc total\nSound 440 : Polygon 3, a(), a()\nIf total Then Inc total, 2\nType\nEnd Type\n"
         u"Print KeyDown(1) + Bound(a()), MM.INFO(FONTWIDTH), mm.info$(version)\nIf map(1) = 0 Then Print 1\n", {}},
        // Assigned to, they are names: as a plain name, with brackets, after Let.
        {u"flag = 1\n", {"undeclared/note@1:1"}},
        {u"map(1) = 0\n", {"undeclared/note@1:1"}},
        {u"Let map(1) = 0\n", {"undeclared/note@1:5"}},
        // A function without "(" is a name, and so is a function that is no command at a statement's start.
        {u"Print KeyDown\n", {"undeclared/note@1:7"}},
        {u"KeyDown(1)\n", {"notAProcedure/warning@1:1"}},
        // The program's own procedure or declaration of that spelling wins, in any scope.
        {u"Sub Sound(f)\nEnd Sub\nSound 440\n", {}},
        {u"Dim map(10)\nmap(3) = 1\nPrint map(3)\n", {}},
        {u"Dim sound\nsound = 1\nSound 440\n", {"notAProcedure/warning@3:1"}},
        {u"Sub S\n  Local inc\n  inc = 1\nEnd Sub\nInc\n", {"notAProcedure/warning@5:1"}},
        // The arguments of MM.INFO are none; a name beside the brackets is one.
        {u"Print MM.INFO(FILESIZE q), MM.INFO$(Left(x)) + w\n", {"undeclared/note@1:48"}},
        // A command's own argument words, in a statement it begins or in its function's brackets.
        {u"Dim a(3)\nOpen \"log\" For Output As #1\n10 FrameBuffer Copy F, N : Print Math(Sum a())\n"
         u"If a(0) Then FrameBuffer Create Else Math Set 0, a()\n", {}},
        // Elsewhere they are names: in another statement, in another command, outside the brackets.
        {u"Open \"log\" For Input As #1 : Print Output\n", {"undeclared/note@1:36"}},
        {u"Print Math(Sum(1)), Sum\n", {"undeclared/note@1:21"}},
        {u"Close F\n", {"undeclared/note@1:7"}},
        // Pin names wherever they stand; assigned to, one is a name.
        {u"SetPin GP15, DIN : Pin(gp25) = 1 : Print Pin(GP47)\n", {}},
        {u"GP2 = 1\n", {"undeclared/note@1:1"}},
        {u"Print GP48\n", {"undeclared/note@1:7"}},
        // A declaration of that spelling anywhere wins.
        {u"Sub S\n  Local output\n  output = 1\nEnd Sub\nOpen \"log\" For Output As #1\n", {"undeclared/note@5:16"}},
    };
    for (const auto& c : cases) EXPECT_EQ(diagnosed(c.source), c.expected) << narrow(c.source);
}

TEST(Diagnostics, OneDiagnosticAWordTheFirstOfTheOrder) {
    // notAProcedure stands where undeclared would too; the name is told as undeclared at its next use.
    EXPECT_EQ(diagnosed(u"Sub S\n  NoSuch\n  NoSuch 2\n  x = NoSuch\nEnd Sub\n"),
              (list{"notAProcedure/warning@2:3", "notAProcedure/warning@3:3", "undeclared/note@4:3", "undeclared/note@4:7"}));
    // Every code has its place in the order.
    for (const diagnostic_rule& rule : diagnostic_rules)
        EXPECT_NE(std::find(std::begin(diagnostic_precedence), std::end(diagnostic_precedence), rule.code), std::end(diagnostic_precedence))
            << rule.name;
}

TEST(Diagnostics, SuppressionCommentsSilenceTheirCodesAndNothingElse) {
    struct { text source; list expected; } cases[] = {
        // At the end of a line: that line only.
        {u"Sub S\n  b = 1 ' zarnetplus-ignore undeclared\n  c = 2\nEnd Sub\n", {"undeclared/note@3:3"}},
        // Alone on its line: the next line only.
        {u"' zarnetplus-ignore undeclared\nb = 1\nc = 2\n", {"undeclared/note@3:1"}},
        {u"  ' zarnetplus-ignore undeclared\n\nb = 1\n", {"undeclared/note@3:1"}},
        // Several codes; every code without any; another code silences nothing here.
        {u"NoSuch : b = 1 'zarnetplus-ignore notAProcedure, undeclared\n", {}},
        {u"NoSuch : b = 1 ' zarnetplus-ignore\n", {}},
        {u"b = 1 ' zarnetplus-ignore unusedLocal\n", {"undeclared/note@1:1"}},
        {u"b = 1 ' zarnetplus-ignore nonsense\n", {"undeclared/note@1:1"}},
        // Only a comment that begins with the word: not in a string, not a longer word, not later in the comment.
        {u"b = \"' zarnetplus-ignore\"\n", {"undeclared/note@1:1"}},
        {u"b = 1 ' zarnetplus-ignored\n", {"undeclared/note@1:1"}},
        {u"b = 1 ' see zarnetplus-ignore\n", {"undeclared/note@1:1"}},
        // The word that stands is silenced; what it stood over does not come up instead.
        {u"Sub S\n  NoSuch ' zarnetplus-ignore notAProcedure\nEnd Sub\n", {}},
        // A name's use silenced: it is told at its next use.
        {u"b = 1 ' zarnetplus-ignore undeclared\nb = 2\n", {"undeclared/note@2:1"}},
        // The line before an unused local's declaration.
        {u"Sub S\n  ' zarnetplus-ignore unusedLocal\n  Local a\nEnd Sub\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(diagnosed(c.source), c.expected) << narrow(c.source);
    // Alone as an included file's last line, it does not reach the line after the #INCLUDE.
    const std::map<text, text> files = {{u"lib.inc", u"' zarnetplus-ignore\n"}};
    EXPECT_EQ(diagnosed(u"#Include \"lib.inc\"\nb = 1\n", default_severities(), files), (list{"undeclared/note@2:1"}));
}

TEST(Diagnostics, InSourceOrderAcrossIncludes) {
    const std::map<text, text> files = {{u"lib.inc", u"Sub S\n  q = 1\nEnd Sub\n"}};
    EXPECT_EQ(diagnosed(u"Sub T\n  Local a\nEnd Sub\n#Include \"lib.inc\"\nS\nSub S\nEnd Sub\n", default_severities(), files),
              (list{"unusedLocal/warning@2:9", "undeclared/note@5:3", "duplicateProcedure/error@8:5"}));
}

TEST(Diagnostics, SeveritiesChangeOrLeaveOut) {
    diagnostic_severities severities = default_severities();
    severities[std::size_t(diagnostic_code::undeclared)] = diagnostic_severity::hint;
    severities[std::size_t(diagnostic_code::not_a_procedure)] = diagnostic_severity::off;
    EXPECT_EQ(diagnosed(u"Sub S\n  b = 1\nEnd Sub\nNoSuch\n", severities), (list{"undeclared/hint@2:3", "undeclared/hint@4:1"}));
}

TEST(Diagnostics, TheFirstDefinitionIsRelated) {
    const text source = u"Sub S\nEnd Sub\n  Sub S\nEnd Sub\n";
    const xref_model model = analyse_program(source, test_keywords());
    text storage;
    const std::vector<diagnostic> found =
        program_diagnostics(model, build_symbols(model, source), source_lines(source, storage), nullptr, default_severities());
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(found[0].related.size(), 1u);
    EXPECT_EQ(found[0].related[0].at.line, 1);
    EXPECT_EQ(found[0].related[0].at.column, 5);
    EXPECT_EQ(narrow(found[0].related[0].message), "first definition");
    EXPECT_EQ(narrow(found[0].message), "S is defined a second time; calls go to the first definition");
}

TEST(RenameConflicts, ByKindAndScope) {
    const text source = u"Dim g\nSub S(p)\n  Local a\n  a = g + p\nEnd Sub\nSub T\n  Local b\n  b = 1\nEnd Sub\ntop:\n";
    const xref_model model = analyse_program(source, test_keywords());
    const symbol_table symbols = build_symbols(model, source);
    auto symbol_named = [&](text_view name, int line) {
        for (std::uint32_t k = 0; k < symbols.symbols.size(); ++k)
            if (lower(symbol_name(model, symbols.symbols[k])) == name && symbols.symbols[k].declaration.line == line) return k;
        ADD_FAILURE() << narrow(name);
        return 0u;
    };
    // The outcome: "ok", "invalid" or the name of the symbol in the way.
    auto outcome = [&](std::uint32_t renamed, text_view to) -> std::string {
        const std::optional<rename_conflict> c = find_rename_conflict(model, symbols, renamed, to, test_keywords());
        if (!c) return "ok";
        return c->invalid_name ? "invalid" : narrow(symbol_name(model, symbols.symbols[c->other]));
    };
    const std::uint32_t a = symbol_named(u"a", 3), b = symbol_named(u"b", 7), g = symbol_named(u"g", 1);
    struct { std::uint32_t renamed; text to; std::string outcome; } cases[] = {
        {a, u"b", "ok"},        // a local of another procedure
        {a, u"P", "p"},         // a parameter of the same procedure, letter case ignored
        {a, u"g", "g"},         // a global is seen everywhere
        {a, u"T", "T"},         // so is a procedure
        {g, u"b", "b"},         // a global meets every local
        {b, u"top", "ok"},      // a label of the main level
        {a, u"A", "ok"},        // its own name in another case
        {a, u"print", "invalid"}, {a, u"1x", "invalid"}, {a, u"Global", "invalid"}, {a, u"a$b", "invalid"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(c.renamed, c.to), c.outcome) << narrow(c.to);
}

}  // namespace
}  // namespace zp
