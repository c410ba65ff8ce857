// The analysis made from the one before after a change within one line must
// be the whole analysis of the new text: the model's rows, lines and
// positions, the symbols and the diagnostics. Many random one-character
// edits of procedure bodies of a generated program are tried; those the
// rule cannot bound must be left to the whole analysis.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "tests/support/program_generator.h"
#include "lsp/diagnostics.h"
#include "lsp/program_snapshot.h"

namespace zp::lsp {
namespace {

// Checks the quick analysis of a change within one line against a whole analysis of the same text.
// The quick path returns null when it leaves a change to the whole analysis; otherwise both
// snapshots are written out as text and must be equal. One test makes a chain of random edits,
// each building on the snapshot before it, and the other tries a table of chosen edits on one
// starting text.
const std::string uri = "untitled:line-change";

// The include reader answers nullopt to everything, so the result depends on the source and the
// keywords alone. The snapshot gets its own copy of the text, and the caller may change its string
// afterwards.
std::shared_ptr<const program_snapshot> whole_analysis(const text& source, const keyword_list& keywords) {
    return analyse_document({uri, std::make_shared<const text>(source), 1}, [](text_view) { return std::nullopt; }, keywords);
}

// Null is a valid answer and means that the change is left to the whole analysis, so callers must
// test the pointer before using it.
std::shared_ptr<const program_snapshot> from_before(const program_snapshot& before, const text& source, const keyword_list& keywords) {
    return reanalyse_line_change(before, {uri, std::make_shared<const text>(source), 2}, keywords);
}

// Writes words as "line:column+length " with a space behind each. An empty span gives an empty
// string.
std::string positions(std::span<const word_position> words) {
    std::string out;
    for (const word_position& w : words) out += std::to_string(w.line) + ":" + std::to_string(w.column) + "+" + std::to_string(w.length) + " ";
    return out;
}

// Everything a front end reads of an analysis, as text to compare.
std::string described(const program_snapshot& program) {
    const xref_model& model = program.model;
    std::string out = "lines " + std::to_string(model.line_count) + " widths " + std::to_string(model.name_width) + " " +
                      std::to_string(model.entry_width) + " procedures " + std::to_string(model.census.total()) + "\n";
    for (const procedure_entry& p : model.procedures)
        out += utf8_from_utf16(procedure_name(model, p)) + " " + std::to_string(p.header_line) + "-" + std::to_string(p.end_line) + " " +
               std::to_string(p.body_first_line) + "-" + std::to_string(p.body_last_line) + "\n";
    // A row is compared with its scope, name, marker, lines and exact positions, so a word that
    // only moved within its line still has to be updated.
    for (const xref_row& row : model.rows) {
        out += utf8_from_utf16(scope_text(model, row)) + "|" + utf8_from_utf16(row_name(model, row)) + "|" +
               std::to_string(static_cast<int>(row.marker)) + "|";
        for (const int line : row_lines(model, row)) out += std::to_string(line) + " ";
        out += "|" + positions(row_positions(model, row)) + "\n";
    }
    const symbol_table& symbols = program.symbols;
    for (const symbol& s : symbols.symbols)
        out += utf8_from_utf16(symbol_name(model, s)) + " " + std::to_string(static_cast<int>(s.kind)) + " " +
               std::to_string(s.scope.procedure) + " " + positions(std::span(&s.declaration, 1)) + "| " + positions(s.occurrences) + "\n";
    // Symbols are written as the numbers the table uses, here and in the calls below. The quick
    // analysis must therefore number them as the whole one does, and not just find the same names.
    for (const symbol_occurrence& o : symbols.by_position) out += positions(std::span(&o.at, 1)) + std::to_string(o.symbol) + ",";
    out += "\n";
    for (const procedure_call& c : symbols.calls)
        out += std::to_string(c.caller) + ">" + std::to_string(c.callee) + "@" + positions(std::span(&c.at, 1));
    // Diagnostics carry positions and messages of their own, so they are compared besides the
    // model and the symbols.
    out += "\n" + program_diagnostics(program, default_severities(), position_encoding::utf16)[0];
    return out;
}

// The text with one character put in or taken out at an offset.
text edited(const text& source, std::size_t offset, std::optional<char16_t> put) {
    // Without a character to put in, one is erased, so the offset must then be below the size; an
    // insertion may also stand at the very end.
    text out = source;
    if (put) out.insert(offset, 1, *put);
    else out.erase(offset, 1);
    return out;
}

TEST(LspLineChange, RandomEditsOfProcedureBodiesGiveTheWholeAnalysis) {
    const keyword_list keywords = build_keyword_list();
    text source = utf16_from_utf8(generate_program(1'000, 5));
    std::shared_ptr<const program_snapshot> before = whole_analysis(source, keywords);
    std::mt19937 random(11);
    const std::u16string typed = u" x_(:=+'\"1,#@";
    int made = 0, left = 0;
    for (int step = 0; step < 300; ++step) {
        const xref_model& model = before->model;
        const procedure_entry& p = model.procedures[random() % model.procedures.size()];
        if (p.end_line - p.header_line < 2) continue;
        const int line = p.header_line + 1 + static_cast<int>(random() % static_cast<unsigned>(p.end_line - p.header_line - 1));
        const text_view at = before->lines[line - 1];
        const std::size_t column = random() % (at.size() + 1);
        const std::size_t offset = static_cast<std::size_t>(at.data() - before->source->data()) + column;
        const bool erase = column < at.size() && random() % 3 == 0;
        const text changed = edited(source, offset, erase ? std::nullopt : std::optional<char16_t>(typed[random() % typed.size()]));
        const std::shared_ptr<const program_snapshot> whole = whole_analysis(changed, keywords);
        std::shared_ptr<const program_snapshot> quick = from_before(*before, changed, keywords);
        if (quick) {
            ++made;
            ASSERT_EQ(described(*quick), described(*whole)) << "line " << line << ": " << utf8_from_utf16(at) << " -> "
                                                          << utf8_from_utf16(whole->lines[line - 1]);
        } else {
            ++left;
        }
        // Later changes build on the analysis made from the one before.
        before = quick ? quick : whole;
        source = changed;
    }
    std::printf("%d made from the analysis before, %d left to the whole analysis\n", made, left);
    EXPECT_GT(made, 30);
    EXPECT_GT(left, 50);
}

TEST(LspLineChange, ChangesTheRuleCannotBoundAreLeftToTheWholeAnalysis) {
    const keyword_list keywords = build_keyword_list();
    const text source = u"Dim g\nlabel1:\nSub P(a)\n  Local b\n  b = a + g ' note\n  Print \"x\"\nEnd Sub\nP 1\n";
    const std::shared_ptr<const program_snapshot> before = whole_analysis(source, keywords);
    const struct {
        text changed;
        bool from_before;
    } cases[] = {
        {u"Dim g\nlabel1:\nSub P(a)\n  Local b\n  b  = a + g ' note\n  Print \"x\"\nEnd Sub\nP 1\n", true},
        {u"Dim g\nlabel1:\nSub P(a)\n  Local b\n  b = a + g ' notes\n  Print \"xy\"\nEnd Sub\nP 1\n", false},  // two lines
        {u"Dim g\nlabel1:\nSub P(a)\n  Local b\n  b = a + g ' note\n  Print \"xy\"\nEnd Sub\nP 1\n", true},
        {u"Dim g\nlabel1:\nSub P(a)\n  Local b\n  b = a + gg ' note\n  Print \"x\"\nEnd Sub\nP 1\n", false},  // a name changed
        {u"Dim g\nlabel1:\nSub P(a)\n  Local b\n  b = a ' + g ' note\n  Print \"x\"\nEnd Sub\nP 1\n", false},  // a word gone
        {u"Dim g\nlabel1:\nSub P(a)\n  Local b\n  b: = a + g ' note\n  Print \"x\"\nEnd Sub\nP 1\n", false},   // a label
        {u"Dim g\nlabel1:\nSub P(a)\n  Local  b\n  b = a + g ' note\n  Print \"x\"\nEnd Sub\nP 1\n", false},  // a declaration
        {u"Dim g\nlabel1:\nSub P(a) \n  Local b\n  b = a + g ' note\n  Print \"x\"\nEnd Sub\nP 1\n", false},  // a header
        {u"Dim g\nlabel1:\nSub P(a)\n  Local b\n  b = a + g ' note\n  Print \"x\"\nEnd  Sub\nP 1\n", false},  // a block end
        {u"Dim g\nlabel1:\nSub P(a)\n  Local b\n  b = a + g ' note\n\n  Print \"x\"\nEnd Sub\nP 1\n", false},  // a new line
        {u"Dim g\nlabel1:\nSub P(a)\n  Local b\n  b = a + g ' note\n  Print \"x\"\r\nEnd Sub\nP 1\n", false}, // a CR
        {u"Dim g\nlabel1:\nSub P(a)\n  Local b\n  b = a + g ' note\n  Print \"x\"\nEnd Sub\nP 1", false},      // the last LF
    };
    for (const auto& c : cases) {
        const std::shared_ptr<const program_snapshot> quick = from_before(*before, c.changed, keywords);
        EXPECT_EQ(quick != nullptr, c.from_before) << utf8_from_utf16(c.changed);
        if (quick) {
            EXPECT_EQ(described(*quick), described(*whole_analysis(c.changed, keywords)));
        }
    }
    // Changes whose words the scan meets alike on the changed line, though the lines are not what they were.
    const struct {
        text before, changed;
    } look_alike[] = {
        {u"Sub P\n  ' one\n  ' two\nEnd Sub\n", u"Sub P\n  ' one  ' two\nEnd Sub\n"},  // two comment lines joined
        {u"Sub P\n  (b: = a\nEnd Sub\n", u"Sub P\n  b: = a\nEnd Sub\n"},            // b now begins the line: a label
    };
    for (const auto& c : look_alike) {
        const std::shared_ptr<const program_snapshot> quick = from_before(*whole_analysis(c.before, keywords), c.changed, keywords);
        if (quick) {
            EXPECT_EQ(described(*quick), described(*whole_analysis(c.changed, keywords))) << utf8_from_utf16(c.changed);
        }
    }
}

}  // namespace
}  // namespace zp::lsp
