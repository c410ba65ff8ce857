// Cutting a source line into coloured tokens.

#include "site/syntax_colour.h"

#include "analysis/line_lexemes.h"

namespace zp {

namespace {

// In an unscanned body keywords, numbers and names all become data, while strings and comments
// keep their own kinds.
token_kind token_of(lexeme_kind kind, bool in_body) {
    switch (kind) {
        case lexeme_kind::string: return token_kind::string;
        case lexeme_kind::comment: return token_kind::comment;
        case lexeme_kind::keyword: return in_body ? token_kind::data : token_kind::keyword;
        case lexeme_kind::number: return in_body ? token_kind::data : token_kind::number;
        case lexeme_kind::name: return in_body ? token_kind::data : token_kind::word;
    }
    return token_kind::other;
}

}  // namespace

// `covered` is the end of the last token, so a lexeme starting beyond it leaves a gap, pushed as
// `other`. In "a = 1" the name takes 0+1, the gap 1+3 and the number 4+1. Lexemes must come in
// rising order without overlap.
void colour_line(text_view line, const keyword_list& keywords, std::vector<line_token>& tokens, bool in_body) {
    tokens.clear();
    int covered = 0;
    for (const lexeme& l : line_lexemes(line, keywords)) {
        const int start = static_cast<int>(l.start);
        if (start > covered) tokens.push_back({token_kind::other, covered, start - covered});
        tokens.push_back({token_of(l.kind, in_body), start, static_cast<int>(l.length)});
        covered = static_cast<int>(l.end());
    }
    // The rest after the last lexeme; an empty line gets no token.
    if (covered < static_cast<int>(line.size()))
        tokens.push_back({token_kind::other, covered, static_cast<int>(line.size()) - covered});
}

}  // namespace zp
