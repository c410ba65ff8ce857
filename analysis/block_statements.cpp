// Reading the block statements of a line.

#include "analysis/block_statements.h"

namespace zp {

namespace {

// The keyword word at lexeme k of the statement, the empty view past its end or for another lexeme.
text_view keyword_at(text_view line, const std::vector<lexeme>& lexemes, const statement_span& s, std::size_t k) {
    // s.last is one past the statement's final lexeme, so a word of the following statement on the
    // line is not read as part of this one.
    if (k >= s.last || lexemes[k].kind != lexeme_kind::keyword) return {};
    return line.substr(lexemes[k].start, lexemes[k].length);
}

}  // namespace

// The first keyword picks the block, and a second is compared only where the first alone does not
// settle it.
block_statement block_statement_of(text_view line, const std::vector<lexeme>& lexemes, const statement_span& s, bool last_on_line) {
    const text_view first = keyword_at(line, lexemes, s, s.first);
    if (first.empty()) return block_statement::none;
    const text_view second = keyword_at(line, lexemes, s, s.first + 1);
    // For "If a Then b = 1" the last lexeme is not Then, so this is false.
    const bool ends_with_then = s.last > s.first && lowers_to(keyword_at(line, lexemes, s, s.last - 1), u"then");
    if (lowers_to(first, u"for")) return block_statement::for_start;
    if (lowers_to(first, u"next")) return block_statement::next;
    if (lowers_to(first, u"do")) return block_statement::do_start;
    if (lowers_to(first, u"loop")) return block_statement::loop;
    if (lowers_to(first, u"while")) return block_statement::while_start;
    if (lowers_to(first, u"wend")) return block_statement::wend;
    // Both conditions matter: in "If a Then : b = 1" the statement ends with Then, but another
    // follows it, so no block opens.
    if (lowers_to(first, u"if")) return last_on_line && ends_with_then ? block_statement::if_start : block_statement::none;
    // Else counts only when alone; "Else b = 1" fails here and in the next test and falls through
    // to none.
    if (lowers_to(first, u"else") && s.last == s.first + 1) return block_statement::else_part;
    // Else If in two words is ElseIf.
    if ((lowers_to(first, u"elseif") || (lowers_to(first, u"else") && lowers_to(second, u"if"))) && last_on_line && ends_with_then)
        return block_statement::else_part;
    if (lowers_to(first, u"endif")) return block_statement::end_if;
    if (lowers_to(first, u"select") && lowers_to(second, u"case")) return block_statement::select_start;
    if (lowers_to(first, u"case")) return block_statement::case_part;
    // End followed by neither If nor Select opens or closes nothing here and gives none.
    if (lowers_to(first, u"end") && lowers_to(second, u"if")) return block_statement::end_if;
    if (lowers_to(first, u"end") && lowers_to(second, u"select")) return block_statement::end_select;
    return block_statement::none;
}

int loops_closed_by_next(const std::vector<lexeme>& lexemes, const statement_span& s) {
    int names = 0;
    // Starts after Next itself; "Next j, i" adds up to 2.
    for (std::size_t k = s.first + 1; k < s.last; ++k) names += lexemes[k].kind == lexeme_kind::name;
    // A bare Next finds 0 names but still closes one loop.
    return names > 1 ? names : 1;
}

}  // namespace zp
