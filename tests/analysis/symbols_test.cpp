// Symbols: every counted word resolved to one procedure, label, global,
// declared name or undeclared name of a scope; and the calls between procedures.

#include <gtest/gtest.h>

#include <string>

#include "analysis/symbols.h"
#include "tests/support/program_generator.h"
#include "tests/analysis/analysis_fixture.h"

namespace zp {
namespace {

// Turns short source texts into a cross-reference model and a symbol table, then compares the
// table, written out as strings, with lists worked by hand. analyse runs the two stages in order
// and keeps both results, because a symbol's name and procedure are read back through the model.
// Three tests share the program below; their expected positions count its lines and columns from
// 1, so an added line or blank moves them. Generated programs are checked by rules instead of
// lists.
const char16_t program[] =
    u"Dim total, count\n"              // 1
    u"Const MAXV = 100\n"              // 2
    u"Sub AddItem(v)\n"                // 3
    u"  Local tmp\n"                   // 4
    u"  tmp = v * 2 + undeclared1\n"   // 5
    u"  total = total + Twice(tmp)\n"  // 6
    u"End Sub\n"                       // 7
    u"Function Twice(x)\n"             // 8
    u"  If x > MAXV Then Twice = Twice(x / 2) Else Twice = x * 2\n"  // 9
    u"End Function\n"                  // 10
    u"again:\n"                        // 11
    u"  AddItem 5 : undeclared1 = 1\n" // 12
    u"  If count < 3 Then GoTo again\n"  // 13
    u"Sub addItem\n"                   // 14: defined a second time
    u"End Sub\n";                      // 15

struct analysed {
    xref_model model;
    symbol_table table;
};

analysed analyse(text_view source) {
    analysed a{analyse_program(source, test_keywords()), {}};
    a.table = build_symbols(a.model, source);
    return a;
}

std::string where(const word_position& p) {
    return std::to_string(p.line) + ":" + std::to_string(p.column) + "+" + std::to_string(p.length);
}

std::string scope_name(const analysed& a, symbol_scope scope) {
    if (scope.kind == scope_kind::global) return "Global";
    if (scope.kind == scope_kind::main_level) return "!";
    return narrow(procedure_name(a.model, a.model.procedures[scope.procedure]));
}

// kind scope name @declaration: occurrences
std::string describe(const analysed& a, const symbol& s) {
    std::string out = narrow(symbol_kind_name(s.kind)) + " " + scope_name(a, s.scope) + " " + narrow(symbol_name(a.model, s)) +
                      " @" + where(s.declaration) + ":";
    for (const word_position& p : s.occurrences) out += " " + where(p);
    return out;
}

std::vector<std::string> described(const analysed& a) {
    std::vector<std::string> out;
    // Table order is kept, so the expected lists pin the order of the symbols too.
    for (const symbol& s : a.table.symbols) out.push_back(describe(a, s));
    return out;
}

TEST(Symbols, EveryWordResolvedToOneSymbol) {
    const analysed a = analyse(program);
    EXPECT_EQ(described(a), (std::vector<std::string>{
                                "procedure Global AddItem @3:5+7: 3:5+7 12:3+7",
                                "procedure Global Twice @8:10+5: 6:19+5 8:10+5 9:20+5 9:28+5 9:46+5",
                                "procedure Global addItem @14:5+7: 14:5+7",
                                "global Global count @1:12+5: 1:12+5 13:6+5",
                                "global Global MAXV @2:7+4: 2:7+4 9:10+4",
                                "global Global total @1:5+5: 1:5+5 6:3+5 6:11+5",
                                "label ! again @11:1+5: 11:1+5 13:26+5",
                                "undeclared ! undeclared1 @0:0+0: 12:15+11",
                                "local AddItem tmp @4:9+3: 4:9+3 5:3+3 6:25+3",
                                "undeclared AddItem undeclared1 @0:0+0: 5:17+11",
                                "parameter AddItem v @3:13+1: 3:13+1 5:9+1",
                                "parameter Twice x @8:16+1: 8:16+1 9:6+1 9:34+1 9:54+1",
                            }));
    ASSERT_EQ(a.table.procedure_symbols.size(), 3u);
    // Indexed by procedure, this gives the place in symbols: procedure 1 is Twice, second in the
    // list above.
    EXPECT_EQ(a.table.procedure_symbols[1], 1);
}

TEST(Symbols, CallsBetweenProcedures) {
    const analysed a = analyse(program);
    std::vector<std::string> calls;
    for (const procedure_call& c : a.table.calls) calls.push_back(std::to_string(c.caller) + ">" + std::to_string(c.callee) + "@" + where(c.at));
    // Twice calls itself on line 9; its own name given a value there (after
    // Then and after Else) sets its result and calls nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"0>1@6:19+5", "1>1@9:28+5", "-1>0@12:3+7"}));
    EXPECT_EQ(outgoing_calls(a.table, -1).size(), 1u);
    EXPECT_EQ(outgoing_calls(a.table, 0).size(), 1u);
    EXPECT_EQ(incoming_calls(a.table, 1).size(), 2u);
    EXPECT_TRUE(incoming_calls(a.table, 2).empty());
}

TEST(Symbols, AProcedureWithoutItsEndRunsToTheLastLine) {
    // B has no End Sub: its last line, a call of A, is B's, not the main level's.
    const analysed a = analyse(u"Sub A\n  B\nEnd Sub\nSub B\n  A\n");
    std::vector<std::string> calls;
    for (const procedure_call& c : a.table.calls) calls.push_back(std::to_string(c.caller) + ">" + std::to_string(c.callee) + "@" + where(c.at));
    EXPECT_EQ(calls, (std::vector<std::string>{"0>1@2:3+1", "1>0@5:3+1"}));
    EXPECT_EQ(scope_of_line(a.model, 3), (symbol_scope{scope_kind::procedure, 0})) << "End Sub is still A's";
    EXPECT_EQ(scope_of_line(a.model, 5), (symbol_scope{scope_kind::procedure, 1}));
}

TEST(Symbols, LookupByPositionAndScope) {
    const analysed a = analyse(program);
    struct probe { int line, column; const char* name; };
    for (const probe& p : {probe{6, 19, "Twice"}, probe{6, 23, "Twice"}, probe{6, 24, "Twice"}, probe{5, 9, "v"},
                           probe{13, 26, "again"}}) {
        const auto found = symbol_at(a.table, p.line, p.column);
        ASSERT_TRUE(found) << p.line << ":" << p.column;
        EXPECT_EQ(narrow(symbol_name(a.model, a.table.symbols[found->symbol])), p.name);
    }
    // The match does not stretch to the left: column 18 is directly before the word's first letter
    // at 19.
    EXPECT_FALSE(symbol_at(a.table, 6, 18));   // the + before Twice
    EXPECT_FALSE(symbol_at(a.table, 7, 1));    // End Sub: keywords only
    EXPECT_FALSE(symbol_at(a.table, 99, 1));

    EXPECT_EQ(scope_of_line(a.model, 5), (symbol_scope{scope_kind::procedure, 0}));
    EXPECT_EQ(scope_of_line(a.model, 11), main_symbol_scope);
    std::vector<std::string> visible;
    for (std::uint32_t k : visible_symbols(a.table, {scope_kind::procedure, 1})) visible.push_back(narrow(symbol_name(a.model, a.table.symbols[k])));
    // Seen from Twice: the three procedures, the globals and its own x. AddItem's names and the
    // main level's again and undeclared1 are left out.
    EXPECT_EQ(visible, (std::vector<std::string>{"AddItem", "Twice", "addItem", "count", "MAXV", "total", "x"}));
}

TEST(Symbols, GlobalsDeclaredLaterAndFonts) {
    // The declarations outside the procedures are registered before any use;
    // a font is no procedure, its name an undeclared word of the main level.
    const analysed a = analyse(u"a = 1\nDim a\nSub S\nEnd Sub\nDefineFont f\n  1\nEnd DefineFont\n");
    EXPECT_EQ(described(a), (std::vector<std::string>{"procedure Global S @3:5+1: 3:5+1", "global Global a @2:5+1: 1:1+1 2:5+1",
                                                      "undeclared ! f @0:0+0: 5:12+1"}));
    // The font is procedure 1 of the model but has no procedure symbol, so its slot holds -1; test
    // for that before using the value as an index.
    EXPECT_EQ(a.table.procedure_symbols, (std::vector<int>{0, -1}));
}

TEST(Symbols, ADeclarationIsTheWordThatDeclaresNotAValue) {
    // b is used as the value of a, then declared; k is declared after a colon.
    const analysed a = analyse(u"Dim a = b\nDim b\nSub S\n  Local m = 1: Local k = m\nEnd Sub\n");
    // b has 2:5 as its declaration though its use at 1:9 comes earlier, and k is listed before m
    // although m is declared first.
    EXPECT_EQ(described(a), (std::vector<std::string>{"procedure Global S @3:5+1: 3:5+1", "global Global a @1:5+1: 1:5+1",
                                                      "global Global b @2:5+1: 1:9+1 2:5+1",
                                                      "local S k @4:22+1: 4:22+1", "local S m @4:9+1: 4:9+1 4:26+1"}));
}

TEST(Symbols, EveryPositionOnceOnGeneratedPrograms) {
    for (std::uint64_t seed : {1u, 2u}) {
        const std::string source = generate_program(3000, seed);
        const text t = text_from_bytes(source, -1, text_encoding::ansi);
        const analysed a = analyse(t);
        std::size_t occurrences = 0;
        for (const symbol& s : a.table.symbols) {
            occurrences += s.occurrences.size();
            if (s.declaration.line == 0) continue;
            const bool declared_word = std::any_of(s.occurrences.begin(), s.occurrences.end(), [&](const word_position& p) {
                return p.line == s.declaration.line && p.column == s.declaration.column;
            });
            EXPECT_TRUE(declared_word) << describe(a, s);
        }
        EXPECT_EQ(occurrences, a.table.by_position.size());
        // Each call is made from the scope its line lies in.
        for (const procedure_call& c : a.table.calls) {
            const symbol_scope caller = scope_of_line(a.model, c.at.line);
            // A call from outside the procedures stores -1, so any other scope kind is mapped to
            // that before comparing.
            ASSERT_EQ(c.caller, caller.kind == scope_kind::procedure ? caller.procedure : -1) << where(c.at);
        }
        for (const symbol_occurrence& o : a.table.by_position) {
            // symbol_at gives one symbol for a position, so two entries that start at the same
            // place with different symbols would fail here for one of them.
            const auto found = symbol_at(a.table, o.at.line, o.at.column);
            ASSERT_TRUE(found);
            EXPECT_EQ(found->symbol, o.symbol);
        }
    }
}

}  // namespace
}  // namespace zp

namespace zp {
namespace {

TEST(Symbols, AHeaderWithoutANameOpensNoProcedureScope) {
    // "CSub" alone starts a scope for the scanner but is no procedure of the
    // census: its names belong to the main level, as its lines do.
    const analysed a = analyse(u" CSub\n' two\nLocal a\n  b = a\nEnd CSub\n");
    EXPECT_TRUE(a.model.procedures.empty());
    // With no procedures in the model no index can be in range, so this loop demands that no
    // symbol has a procedure scope.
    for (const symbol& s : a.table.symbols)
        EXPECT_TRUE(s.scope.kind != scope_kind::procedure || (s.scope.procedure >= 0 && s.scope.procedure < static_cast<int>(a.model.procedures.size())))
            << narrow(symbol_name(a.model, s));
    EXPECT_EQ(described(a), (std::vector<std::string>{"local ! a @3:7+1: 3:7+1 4:7+1", "undeclared ! b @0:0+0: 4:3+1"}));
}

}  // namespace
}  // namespace zp
