// The cross-reference model: census, procedures and their ranges, rows in
// report order, and the positions of the words counted for each row.

#include <gtest/gtest.h>

#include <string>

#include "analysis/report_text.h"
#include "analysis/source_lines.h"
#include "analysis/xref_model.h"
#include "tests/support/program_generator.h"
#include "tests/analysis/analysis_fixture.h"

namespace zp {
namespace {

// Checks the cross-reference model from two sides. Small sources are compared with counts, ranges,
// rows and positions worked out by hand. Generated ones are checked against themselves: each
// counted word is looked up again in the source lines, and models and reports made on several
// threads must equal those made on one. Rows are picked by scope and name; a procedure's own row
// has an empty name, so it is asked for by its scope alone.
xref_model model_of(text_view source) { return analyse_program(source, test_keywords()); }

std::string positions_of(const xref_model& model, text_view scope, text_view name) {
    for (const xref_row& row : model.rows) {
        // The first row that matches both texts answers. A row without words gives an empty
        // string, which differs from "no row" below.
        if (scope_text(model, row) != scope || row_name(model, row) != name) continue;
        std::string out;
        for (const word_position& p : row_positions(model, row))
            out += std::to_string(p.line) + ":" + std::to_string(p.column) + "+" + std::to_string(p.length) + " ";
        return out;
    }
    return "no row";
}

TEST(XrefModel, CensusAndProcedureRanges) {
    const xref_model model = model_of(
        u"Sub Main\n"            // 1
        u"End Sub\n"             // 2
        u"  FUNCTION f(x)\n"     // 3
        u"CFunction cf\n"        // 4: ends f's block too, at line 6
        u"  00000000\n"          // 5
        u"End CFunction\n"       // 6
        u"DefineFont #8\n"       // 7
        u"  1 2 3\n"             // 8
        u"  4 5 6\n");           // 9: no block end
    EXPECT_EQ(model.line_count, 9);
    EXPECT_EQ(model.census.functions, 1);
    EXPECT_EQ(model.census.cfunctions, 1);
    EXPECT_EQ(model.census.subroutines, 1);
    EXPECT_EQ(model.census.fonts, 1);
    EXPECT_EQ(model.census.total(), 4);
    ASSERT_EQ(model.procedures.size(), 4u);
    struct expected { procedure_kind kind; const char* name; int header, end, body_first, body_last; };
    const expected table[] = {{procedure_kind::sub, "Main", 1, 2, 0, 0},
                              {procedure_kind::function, "f", 3, 6, 0, 0},
                              {procedure_kind::cfunction, "cf", 4, 6, 5, 5},
                              {procedure_kind::definefont, "#8", 7, 9, 8, 9}};
    for (std::size_t k = 0; k < 4; ++k) {
        const procedure_entry& p = model.procedures[k];
        EXPECT_EQ(p.kind, table[k].kind) << k;
        EXPECT_EQ(narrow(procedure_name(model, p)), table[k].name);
        EXPECT_EQ(p.header_line, table[k].header);
        EXPECT_EQ(p.end_line, table[k].end) << k;
        EXPECT_EQ(p.body_first_line, table[k].body_first) << k;
        EXPECT_EQ(p.body_last_line, table[k].body_last) << k;
    }
}

const char16_t worked_example[] =
    u"Dim total, count\nConst MAXV = 100\n\nSub AddItem(v)\n  Local tmp\n  tmp = v * 2\n"
    u"  total = total + tmp\n  count = count + 1\nEnd Sub\n\nFunction Avg()\n"
    u"  If count > 0 Then Avg = total / count\nEnd Function\n\nstart:\n  AddItem 5\n"
    u"  Print Avg(), MAXV\n  If count < 3 Then GoTo start\n";

TEST(XrefModel, RowsInReportOrderAsShown) {
    const xref_model model = model_of(worked_example);
    std::vector<std::string> rows;
    for (const xref_row& row : model.rows) rows.push_back(row_summary(model, row));
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "Global|count||1 8 12 18 ", "Global|MAXV||2 17 ", "Global|total||1 7 12 ",
                        "!|AddItem|Fn|16 ", "!|Avg|Fn|17 ", "AddItem||Fn|4 ", "AddItem|tmp||5 6 7 ",
                        "AddItem|v||4 6 ", "Avg||Fn|11 "}));
    EXPECT_EQ(model.rows[0].scope, scope_kind::global);
    EXPECT_EQ(model.rows[3].scope, scope_kind::main_level);
    EXPECT_EQ(model.rows[5].scope, scope_kind::procedure);
    EXPECT_EQ(model.name_width, 7);
    // The key of AddItem at the main level is "!" padded to 7, a backslash, a blank and 7 letters:
    // 7 + 2 + 7 = 16.
    EXPECT_EQ(model.entry_width, 16);
    // The procedure's own row shows its header line but keeps every word counted for it.
    EXPECT_EQ(positions_of(model, u"Avg", u""), "11:10+3 12:21+3 ");
    EXPECT_EQ(positions_of(model, u"Global", u"count"), "1:12+5 8:3+5 8:11+5 12:6+5 12:35+5 18:6+5 ");
}

TEST(XrefModel, PositionsOfCountedWords) {
    const xref_model model = model_of(
        u"Print \"a, b\", x ' y\n"   // 1: after a string, before a comment
        u"Loop1: x = x + 1\n"        // 2: a label line
        u"  Sub Foo(a,  b)\n"        // 3: the header, indented
        u"    Local tmp, n = Foo(1)\n"  // 4: after Local, a recursive call
        u"  End Sub\n");
    EXPECT_EQ(positions_of(model, u"!", u"x"), "1:15+1 2:8+1 2:12+1 ");
    EXPECT_EQ(positions_of(model, u"!", u"Loop1"), "2:1+5 ");
    // The call inside Foo is counted on Foo's own row, beside the header word, and makes no second
    // row for the name.
    EXPECT_EQ(positions_of(model, u"Foo", u""), "3:7+3 4:20+3 ");
    EXPECT_EQ(positions_of(model, u"Foo", u"a"), "3:11+1 ");
    EXPECT_EQ(positions_of(model, u"Foo", u"b"), "3:15+1 ");
    EXPECT_EQ(positions_of(model, u"Foo", u"tmp"), "4:11+3 ");
    EXPECT_EQ(positions_of(model, u"Foo", u"n"), "4:16+1 ");
    // A declaration outside the procedures is scanned twice, once before the
    // main pass; its word has one position all the same.
    EXPECT_EQ(positions_of(model_of(u"Sub Foo\nEnd Sub\nDim Foo\n"), u"Global", u"Foo"), "3:5+3 ");
}

// Every counted word stands where its position says, spelled as its row's
// name (or, for a procedure's own row, the procedure's) in any letter case;
// positions are in source order, and a row's lines are the lines of its words.
void expect_positions_agree(text_view source) {
    const xref_model model = model_of(source);
    text storage;
    const std::vector<text_view> lines = source_lines(source, storage);
    for (const xref_row& row : model.rows) {
        // A procedure's own row has no name to compare, so its words must spell the scope instead.
        const text expected = lower(row.name_length ? row_name(model, row) : scope_text(model, row));
        const std::span<const word_position> positions = row_positions(model, row);
        for (std::size_t k = 0; k < positions.size(); ++k) {
            const word_position& p = positions[k];
            ASSERT_LE(p.line, static_cast<int>(lines.size()));
            // Lines and columns count from 1, the vector and substr from 0: the word 8:3+5 is
            // lines[7].substr(2, 5).
            EXPECT_EQ(lower(lines[p.line - 1].substr(p.column - 1, p.length)), expected) << row_summary(model, row);
            if (k > 0) {
                EXPECT_TRUE(positions[k - 1].line < p.line || positions[k - 1].column < p.column);
            }
        }
        // A procedure's own row shows its header line alone while its words may stand elsewhere:
        // Avg shows 11 but has words on 11 and 12, so the comparison below would fail.
        if (row.name_length == 0) continue;
        std::vector<int> word_lines, row_line_list(row_lines(model, row).begin(), row_lines(model, row).end());
        // Several words on one line give one entry. Looking at the last entry is enough because
        // the positions are in source order.
        for (const word_position& p : positions)
            if (word_lines.empty() || word_lines.back() != p.line) word_lines.push_back(p.line);
        // A row can list its declaration lines ahead of earlier uses, so its lines are sorted to
        // match the source order of word_lines.
        std::sort(row_line_list.begin(), row_line_list.end());
        EXPECT_EQ(word_lines, row_line_list) << row_summary(model, row);
    }
}

TEST(XrefModel, PositionsAgreeWithTheSource) {
    expect_positions_agree(worked_example);
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        const std::string program = generate_program(3000, seed);
        expect_positions_agree(text_from_bytes(program, -1, text_encoding::ansi));
    }
}

TEST(XrefModel, PositionsCanBeLeftOut) {
    const xref_model model = analyse_program(worked_example, test_keywords(), analysis_options{.positions = false});
    EXPECT_TRUE(model.positions.empty());
    EXPECT_EQ(model.rows.size(), 9u);
}

TEST(XrefModel, SameModelAndReportForEveryThreadCount) {
    std::vector<text> sources = {worked_example, u"", u"sub a\r\n  b = a\r\nend sub", u"\r\r\n\n"};
    // Large enough that lines, rows and report are shared among threads.
    std::string crlf = generate_program(100'000, 7);
    // After the insertion the line feed stands at at + 1, so the search goes on from at + 2;
    // starting one earlier would find the same line feed again without end.
    for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2)) crlf.insert(at, "\r");
    sources.push_back(text_from_bytes(generate_program(100'000, 5), -1, text_encoding::ansi));
    sources.push_back(text_from_bytes(crlf + "last line without LF", -1, text_encoding::ansi));
    for (const text& source : sources) {
        std::string expected_model;
        text expected_report;
        // One thread has to come first: its model and report are what the runs with 2 and 8
        // threads are compared with.
        for (int threads : {1, 2, 8}) {
            const xref_model model = analyse_program(source, test_keywords(), analysis_options{.threads = threads});
            text report;
            // Pieces are joined in the order they arrive, so threads that handed them over out of
            // order would change the text.
            write_report(model, u"\r\n", false, [&](text_view piece) { report.append(piece); }, {}, threads);
            if (threads == 1) {
                expected_model = model_dump(model);
                expected_report = report;
                continue;
            }
            EXPECT_EQ(model_dump(model), expected_model) << threads << " threads, source of " << source.size();
            // EXPECT_EQ would print both whole reports on a mismatch; this prints the thread count
            // and source size.
            EXPECT_TRUE(report == expected_report) << threads << " threads, source of " << source.size();
        }
    }
}

}  // namespace
}  // namespace zp
