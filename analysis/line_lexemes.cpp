// Cutting a line into the scanner's words, strings and comment.

#include "analysis/line_lexemes.h"

#include "analysis/dialect.h"

#include "analysis/line_scanner.h"

namespace zp {

std::vector<lexeme> line_lexemes(text_view line, const keyword_list& keywords) {
    // The words as the scanner gathers them; the strings and the comment in the gaps between.
    std::vector<gathered_word> words;
    const std::size_t comment = gather_words(line, words);
    std::vector<lexeme> out;
    const auto size = static_cast<std::uint32_t>(line.size());
    std::size_t next_word = 0;
    text room;
    // The name a #DEFINE line defines is a name in its string.
    const text_view defined = is_define_line(line) ? defined_name(line) : text_view();
    const auto defined_start = static_cast<std::uint32_t>(defined.empty() ? 0 : defined.data() - line.data());
    for (std::uint32_t p = 0; p < size;) {
        if (!defined.empty() && p + 1 == defined_start) {
            const auto length = static_cast<std::uint32_t>(defined.size());
            out.push_back({lexeme_kind::string, p, 1});
            out.push_back({lexeme_kind::name, defined_start, length});
            out.push_back({lexeme_kind::string, defined_start + length, 1});
            p = defined_start + length + 1;
            while (next_word < words.size() && words[next_word].start < p) ++next_word;
            continue;
        }
        if (next_word < words.size() && words[next_word].start == p) {
            const gathered_word& w = words[next_word++];
            p = w.start + w.length;
            const text_view word = line.substr(w.start, w.length);
            const std::size_t name = name_offset(word, keywords, room);
            // "#NAME" is the name NAME; a word that begins otherwise is a keyword, a number or nothing.
            const auto skipped = static_cast<std::uint32_t>(name == not_a_name ? 0 : name);
            const text lowered = lower(word.substr(skipped));
            if (is_lowered_keyword(keywords, lowered)) out.push_back({lexeme_kind::keyword, w.start + skipped, w.length - skipped});
            else if (is_number_literal(lowered)) out.push_back({lexeme_kind::number, w.start, w.length});
            else if (name != not_a_name) out.push_back({lexeme_kind::name, w.start + skipped, w.length - skipped});
        } else if (p == comment) {
            out.push_back({lexeme_kind::comment, p, size - p});
            break;
        } else if (line[p] == string_quote) {
            const std::size_t close = closing_quote(line, p);
            const std::uint32_t end = close == text_view::npos ? size : static_cast<std::uint32_t>(close) + 1;
            out.push_back({lexeme_kind::string, p, end - p});
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

// Even an empty line yields one empty statement, and a trailing colon adds an empty last one.
std::vector<statement_span> line_statements(text_view line, const std::vector<lexeme>& lexemes) {
    std::vector<statement_span> out;
    statement_span current{0, 0, 0, 0};
    std::uint32_t p = 0;
    auto close_at = [&](std::size_t next_lexeme, std::uint32_t end) {
        current.last = next_lexeme;
        current.end = end;
        out.push_back(current);
    };
    for (std::size_t k = 0; k <= lexemes.size(); ++k) {
        // The gap before lexeme k (or before the end of the line) holds the colons.
        const bool at_comment = k < lexemes.size() && lexemes[k].kind == lexeme_kind::comment;
        const std::uint32_t gap_end = k < lexemes.size() ? lexemes[k].start : static_cast<std::uint32_t>(line.size());
        for (; p < gap_end; ++p) {
            if (line[p] != u':') continue;
            // For "a=1:b=2" the colon at 3 closes lexemes [0, 2) and characters [0, 3); the next
            // statement starts at lexeme 2, character 4.
            close_at(k, p);
            current = {k, k, p + 1, p + 1};
        }
        if (k == lexemes.size() || at_comment) {
            // The comment's own index is the exclusive bound, which keeps it out of the last
            // statement.
            close_at(k, gap_end);
            break;
        }
        // Jumping past the lexeme hides colons inside a string.
        p = lexemes[k].end();
    }
    return out;
}

}  // namespace zp
