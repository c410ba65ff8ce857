// Cutting a source line into coloured tokens.

#include "site/syntax_colour.h"

#include "analysis/dialect.h"

namespace zp {

// Walks the line once, left to right, and lets the first character of each piece choose its kind.
// A string without a closing quote and a comment both run to the end of the line. The pieces leave
// no gaps, so add can join neighbouring "other" characters just by lengthening the last token: "a
// + b" gives a word, one token of length 3 and a word. Keywords are tried before numbers, and
// is_number_literal gets the word lower-cased between two spaces, in a buffer reused from word to
// word.
void colour_line(text_view line, const keyword_list& keywords, std::vector<line_token>& tokens) {
    tokens.clear();
    const int size = static_cast<int>(line.size());
    text spaced;
    int k = 0;
    auto add = [&](token_kind kind, int start, int end) {
        if (end <= start) return;
        if (kind == token_kind::other && !tokens.empty() && tokens.back().kind == token_kind::other) {
            tokens.back().length += end - start;
            return;
        }
        tokens.push_back({kind, start, end - start});
    };
    while (k < size) {
        const char16_t c = line[k];
        if (c == string_quote) {
            const std::size_t closing = closing_quote(line, std::size_t(k));
            const int end = closing == text_view::npos ? size : static_cast<int>(closing) + 1;  // the closing quote too
            add(token_kind::string, k, end);
            k = end;
        } else if (c == comment_mark) {
            add(token_kind::comment, k, size);
            k = size;
        } else if (is_word_character(c)) {
            int end = k + 1;
            while (end < size && is_word_character(line[end])) ++end;
            const text_view word = line.substr(k, end - k);
            spaced.assign(1, u' ');
            append_lower(spaced, word);
            spaced += u' ';
            token_kind kind = token_kind::word;
            if (is_keyword(keywords, word)) kind = token_kind::keyword;
            else if (is_number_literal(spaced)) kind = token_kind::number;
            add(kind, k, end);
            k = end;
        } else {
            add(token_kind::other, k, k + 1);
            ++k;
        }
    }
}

}  // namespace zp
