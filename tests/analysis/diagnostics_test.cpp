// The diagnostics of programs, one table of cases per code, their
// severities, and the rename conflict rule.

#include <gtest/gtest.h>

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
        // undeclared: in a procedure only; the main level's undeclared names are no diagnostic.
        {u"Sub S\n  b = 1\nEnd Sub\nc = 2\n", {"undeclared/warning@2:3"}},
        {u"Dim b\nSub S\n  b = 1\nEnd Sub\n", {}},
        // unusedLocal: a Local used once, where it is declared; a parameter is no local.
        {u"Sub S(p)\n  Local a, u\n  u = 1\nEnd Sub\n", {"unusedLocal/warning@2:9"}},
        // duplicateProcedure: the second header, letter case ignored.
        {u"Sub S\nEnd Sub\nsub s\nEnd Sub\n", {"duplicateProcedure/error@3:5"}},
        // notAProcedure: a statement that calls a name, after a colon, Then or Else too.
        {u"NoSuch\nx = 1 : Other 2\nIf x Then Third\ny = 1\ntop:\nz(1) = 2\n",
         {"notAProcedure/warning@1:1", "notAProcedure/warning@2:9", "notAProcedure/warning@3:11"}},
        {u"Sub S\nEnd Sub\nS\n", {}},
        // missingInclude: the directive's whole line.
        {u"x = 1\n#Include \"nope.inc\"\n", {"missingInclude/error@2:1"}},
    };
    for (const auto& c : cases) EXPECT_EQ(diagnosed(c.source), c.expected) << narrow(c.source);
}

TEST(Diagnostics, InSourceOrderAcrossIncludes) {
    const std::map<text, text> files = {{u"lib.inc", u"Sub S\n  q = 1\nEnd Sub\n"}};
    EXPECT_EQ(diagnosed(u"Sub T\n  Local a\nEnd Sub\n#Include \"lib.inc\"\nS\nSub S\nEnd Sub\n", default_severities(), files),
              (list{"unusedLocal/warning@2:9", "undeclared/warning@5:3", "duplicateProcedure/error@8:5"}));
}

TEST(Diagnostics, SeveritiesChangeOrLeaveOut) {
    diagnostic_severities severities = default_severities();
    severities[std::size_t(diagnostic_code::undeclared)] = diagnostic_severity::note;
    severities[std::size_t(diagnostic_code::not_a_procedure)] = diagnostic_severity::off;
    EXPECT_EQ(diagnosed(u"Sub S\n  b = 1\nEnd Sub\nNoSuch\n", severities), (list{"undeclared/note@2:3"}));
}

TEST(Diagnostics, TheFirstDefinitionIsRelated) {
    const text source = u"Sub S\nEnd Sub\n  Sub S\nEnd Sub\n";
    const xref_model model = analyse_program(source, test_keywords());
    text storage;
    const std::vector<diagnostic> found =
        program_diagnostics(model, build_symbols(model, source), source_lines(source, storage), nullptr, default_severities());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].related.line, 1);
    EXPECT_EQ(found[0].related.column, 5);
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
