// Cutting a source line into coloured tokens.

#include "site/syntax_colour.h"

#include "analysis/line_lexemes.h"

namespace zp {

void colour_line(text_view line, const keyword_list& keywords, std::vector<line_token>& tokens) {
    tokens.clear();
    auto add = [&](token_kind kind, int start, int end) {
        if (end <= start) return;
        if (kind == token_kind::other && !tokens.empty() && tokens.back().kind == token_kind::other) {
            tokens.back().length += end - start;
            return;
        }
        tokens.push_back({kind, start, end - start});
    };
    int at = 0;
    for (const lexeme& l : line_lexemes(line, keywords)) {
        add(token_kind::other, at, static_cast<int>(l.start));
        token_kind kind = token_kind::word;
        switch (l.kind) {
            case lexeme_kind::name: kind = token_kind::word; break;
            case lexeme_kind::keyword: kind = token_kind::keyword; break;
            case lexeme_kind::number: kind = token_kind::number; break;
            case lexeme_kind::string: kind = token_kind::string; break;
            case lexeme_kind::comment: kind = token_kind::comment; break;
        }
        add(kind, static_cast<int>(l.start), static_cast<int>(l.end()));
        at = static_cast<int>(l.end());
    }
    add(token_kind::other, at, static_cast<int>(line.size()));
}

}  // namespace zp
