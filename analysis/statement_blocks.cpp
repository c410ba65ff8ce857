// Finding the foldable blocks of statements and the comment runs.

#include "analysis/statement_blocks.h"

#include <algorithm>

#include "analysis/block_statements.h"
#include "analysis/line_lexemes.h"
#include "analysis/source_lines.h"

namespace zp {

namespace {

// A line that is a comment from its first character after leading spaces:
// an apostrophe's or the comment word's.
bool is_comment_line(text_view line, const std::vector<lexeme>& lexemes) {
    // The unscanned lines arrive here without lexemes, so they fail this test and break a run of
    // comments.
    return !lexemes.empty() && lexemes[0].kind == lexeme_kind::comment && lexemes[0].start == line.find_first_not_of(u' ');
}

struct block_finder {
    std::vector<statement_block>& found;
    struct open_block {
        block_kind kind;
        int line;
    };
    // A stack with the innermost block last; nothing reaches `found` until the block's end turns
    // up.
    std::vector<open_block> open;

    void begin(block_kind kind, int line) { open.push_back({kind, line}); }

    // Closes the innermost block of that kind and the unfinished ones inside it.
    void end(block_kind kind, int line) {
        for (std::size_t k = open.size(); k-- > 0;) {
            if (open[k].kind != kind) continue;
            // A block that ends on its own first line leaves the stack but is not reported, which
            // keeps first < last.
            if (line > open[k].line) found.push_back({kind, open[k].line, line});
            open.resize(k);
            return;
        }
    }

    void statement(block_statement what, int number) {
        switch (what) {
            case block_statement::for_start: begin(block_kind::for_block, number); break;
            case block_statement::next: end(block_kind::for_block, number); break;
            case block_statement::do_start: begin(block_kind::do_block, number); break;
            case block_statement::loop: end(block_kind::do_block, number); break;
            case block_statement::select_start: begin(block_kind::select_block, number); break;
            case block_statement::end_select: end(block_kind::select_block, number); break;
            case block_statement::if_start: begin(block_kind::if_block, number); break;
            case block_statement::end_if: end(block_kind::if_block, number); break;
            default: break;
        }
    }
};

}  // namespace

std::vector<statement_block> statement_blocks(const xref_model& model, std::span<const text_view> lines, const keyword_list& keywords) {
    std::vector<statement_block> found;
    block_finder finder{found, {}};
    std::vector<bool> unscanned = unscanned_body_lines(model);
    // Indexed by line number, so element 0 is unused and the last line needs size() + 1 elements.
    unscanned.resize(lines.size() + 1, false);
    int comment_run_start = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i + 1);
        const text_view line = lines[i];
        const std::vector<lexeme> lexemes = unscanned[number] ? std::vector<lexeme>() : line_lexemes(line, keywords);
        if (is_comment_line(line, lexemes)) {
            if (comment_run_start == 0) comment_run_start = number;
        } else {
            if (comment_run_start && number - 1 > comment_run_start) found.push_back({block_kind::comments, comment_run_start, number - 1});
            comment_run_start = 0;
        }
        // This skip comes after the run handling, so that an unscanned line still closes the run
        // before it.
        if (unscanned[number]) continue;
        const std::uint8_t classes = classify_line(line);
        // Clearing the stack here is what keeps a later end from matching a block left open in
        // another procedure.
        if (classes & (procedure_start_line | block_end_line)) {
            finder.open.clear();
            continue;
        }
        const std::vector<statement_span> statements = line_statements(line, lexemes);
        for (std::size_t k = 0; k < statements.size(); ++k)
            finder.statement(block_statement_of(line, lexemes, statements[k], k + 1 == statements.size()), number);
    }
    // A run that reaches the last line has no following line to close it.
    if (comment_run_start && static_cast<int>(lines.size()) > comment_run_start)
        found.push_back({block_kind::comments, comment_run_start, static_cast<int>(lines.size())});
    // Blocks were added in the order of their ends, inner before outer. Of two that begin on one
    // line, the one added first stays first.
    std::stable_sort(found.begin(), found.end(), [](const statement_block& a, const statement_block& b) { return a.first_line < b.first_line; });
    return found;
}

}  // namespace zp
