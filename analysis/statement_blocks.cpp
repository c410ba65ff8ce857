// Finding the foldable blocks of statements and the comment runs.

#include "analysis/statement_blocks.h"

#include <algorithm>

#include "analysis/line_lexemes.h"
#include "analysis/source_lines.h"

namespace zp {

namespace {

// A line that is a comment from its first character after leading spaces:
// an apostrophe's or the comment word's.
bool is_comment_line(text_view line, const std::vector<lexeme>& lexemes) {
    return !lexemes.empty() && lexemes[0].kind == lexeme_kind::comment && lexemes[0].start == line.find_first_not_of(u' ');
}

struct block_finder {
    std::vector<statement_block>& found;
    struct open_block {
        block_kind kind;
        int line;
    };
    std::vector<open_block> open;

    void begin(block_kind kind, int line) { open.push_back({kind, line}); }

    // Closes the innermost block of that kind and the unfinished ones inside it.
    void end(block_kind kind, int line) {
        for (std::size_t k = open.size(); k-- > 0;) {
            if (open[k].kind != kind) continue;
            if (line > open[k].line) found.push_back({kind, open[k].line, line});
            open.resize(k);
            return;
        }
    }

    void statement(text_view line, const std::vector<lexeme>& lexemes, const statement_span& s, bool last_on_line, int number) {
        if (s.first == s.last || lexemes[s.first].kind != lexeme_kind::keyword) return;
        auto word = [&](std::size_t k) { return k < s.last ? line.substr(lexemes[k].start, lexemes[k].length) : text_view(); };
        const text_view first = word(s.first);
        if (lowers_to(first, u"for")) begin(block_kind::for_block, number);
        else if (lowers_to(first, u"next")) end(block_kind::for_block, number);
        else if (lowers_to(first, u"do")) begin(block_kind::do_block, number);
        else if (lowers_to(first, u"loop")) end(block_kind::do_block, number);
        else if (lowers_to(first, u"select") && lowers_to(word(s.first + 1), u"case")) begin(block_kind::select_block, number);
        else if (lowers_to(first, u"endif")) end(block_kind::if_block, number);
        else if (lowers_to(first, u"end") && lowers_to(word(s.first + 1), u"if")) end(block_kind::if_block, number);
        else if (lowers_to(first, u"end") && lowers_to(word(s.first + 1), u"select")) end(block_kind::select_block, number);
        else if (lowers_to(first, u"if") && last_on_line && lowers_to(word(s.last - 1), u"then")) begin(block_kind::if_block, number);
    }
};

}  // namespace

std::vector<statement_block> statement_blocks(const xref_model& model, std::span<const text_view> lines, const keyword_list& keywords) {
    std::vector<statement_block> found;
    block_finder finder{found, {}};
    std::vector<bool> unscanned = unscanned_body_lines(model);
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
        if (unscanned[number]) continue;
        const std::uint8_t classes = classify_line(line);
        if (classes & (procedure_start_line | block_end_line)) {
            finder.open.clear();
            continue;
        }
        const std::vector<statement_span> statements = line_statements(line, lexemes);
        for (std::size_t k = 0; k < statements.size(); ++k)
            finder.statement(line, lexemes, statements[k], k + 1 == statements.size(), number);
    }
    if (comment_run_start && static_cast<int>(lines.size()) > comment_run_start)
        found.push_back({block_kind::comments, comment_run_start, static_cast<int>(lines.size())});
    std::stable_sort(found.begin(), found.end(), [](const statement_block& a, const statement_block& b) { return a.first_line < b.first_line; });
    return found;
}

}  // namespace zp
