// Completion: the names the scope of the position can reach and the
// keywords, those that begin with the word typed so far, written as the
// document writes its keywords. Nothing inside strings and comments.

#include "lsp/completion.h"

#include <algorithm>
#include <unordered_set>

#include "analysis/dialect_kinds.h"
#include "analysis/line_lexemes.h"
#include "analysis/line_scanner.h"
#include "analysis/statement_words.h"

namespace zp::lsp {

namespace {

// Builds one list of candidates from two sources, the symbols visible at the position and the
// keywords, filtered by the word part left of the caret. The set of lower-case names already
// offered is shared by both passes, so a symbol hides a keyword of the same spelling. The list is
// sorted before it is cut to this many items, so the cut takes from the end, where the keywords
// stand. Text comes from the current document, while symbols come from the snapshot in `place`.
constexpr std::size_t most_items = 200;
// The keywords' letter case is read from this many lines at most.
constexpr int lines_for_keyword_case = 5000;

enum class letter_case { upper, lower, capitalised };

// A style needs more than half of all keywords read: 5 of 9 in upper case decide it, 4 of 8 do
// not. Mixed case counts only in the total, and a tie or a document without keywords gives the
// capitalised form.
letter_case keyword_case_of(const document_text& document, const keyword_list& keywords) {
    long long upper = 0, lower_case = 0, all = 0;
    for (int line = 0; line < std::min(line_count(document), lines_for_keyword_case); ++line) {
        const text_view written = line_text(document, line);
        for (const lexeme& l : line_lexemes(written, keywords)) {
            if (l.kind != lexeme_kind::keyword) continue;
            const text_view word = written.substr(l.start, l.length);
            const bool has_upper = std::any_of(word.begin(), word.end(), [](char16_t c) { return c >= u'A' && c <= u'Z'; });
            const bool has_lower = std::any_of(word.begin(), word.end(), [](char16_t c) { return c >= u'a' && c <= u'z'; });
            ++all;
            if (has_upper && !has_lower) ++upper;
            if (has_lower && !has_upper) ++lower_case;
        }
    }
    if (all && upper * 2 > all) return letter_case::upper;
    if (all && lower_case * 2 > all) return letter_case::lower;
    return letter_case::capitalised;
}

// Letters are only ever raised, so the lower-case style returns the entry as the keyword list
// spells it.
text written_in(text_view keyword, letter_case style) {
    text out(keyword);
    for (std::size_t k = 0; k < out.size(); ++k) {
        const bool up = style == letter_case::upper || (style == letter_case::capitalised && k == 0);
        if (up && out[k] >= u'a' && out[k] <= u'z') out[k] = static_cast<char16_t>(out[k] - 32);
    }
    return out;
}

// True when the offset lies inside a string or after a comment's apostrophe.
bool in_string_or_comment(text_view line, std::uint32_t offset, const keyword_list& keywords) {
    for (const lexeme& l : line_lexemes(line, keywords)) {
        // The offset is a caret between characters: directly before the apostrophe is still code,
        // anything after it is comment.
        if (l.kind == lexeme_kind::comment) return offset > l.start;
        if (l.kind != lexeme_kind::string || offset <= l.start) continue;
        // The length test keeps a lone opening quote from passing as its own closing one. For "ab"
        // with both quotes at offsets 0 to 4, offset 3 is inside and 4 outside; without the
        // closing quote, the end of the line is still inside.
        const bool closed = l.length > 1 && line[l.end() - 1] == string_quote;
        if (offset < l.end() || !closed) return true;
    }
    return false;
}

struct candidate {
    int group;  // names before keywords
    text lowered;
    completion_item_answer item;
};

}  // namespace

completion_answer completions_at(const document_text& document, const request_place& place, text_position position,
                                 position_encoding encoding) {
    const program_snapshot& program = *place.program;
    const text_view line = line_text(document, position.line);
    // The client's character count depends on the encoding, while the line is indexed in UTF-16
    // units.
    const auto offset = static_cast<std::uint32_t>(utf16_offset(line, position.character, encoding));
    if (in_string_or_comment(line, offset, program.keywords)) return {};
    std::uint32_t word_start = offset;
    while (word_start > 0 && is_word_character(line[word_start - 1])) --word_start;
    const text prefix = lower(line.substr(word_start, offset - word_start));
    // An empty prefix matches everything, so a caret after a blank offers all that is visible.
    auto matches = [&](text_view lowered) { return lowered.substr(0, prefix.size()) == prefix; };
    // The word being typed is counted by the analysis too; a name seen only there is no completion of itself.
    const int typed_column = place.column - static_cast<int>(offset - word_start);
    // Without this, typing a new name would offer that half-written name back. A symbol without
    // occurrences is left out too, since all_of is true for an empty list.
    auto only_typed_here = [&](const symbol& s) {
        return std::all_of(s.occurrences.begin(), s.occurrences.end(),
                           [&](const word_position& p) { return p.line == place.line && p.column == typed_column; });
    };

    const symbol_scope scope = place.line ? scope_of_line(program.model, place.line) : main_symbol_scope;
    std::vector<candidate> found;
    std::unordered_set<text> offered;
    for (std::uint32_t k : visible_symbols(program.symbols, scope)) {
        const symbol& s = program.symbols.symbols[k];
        if (s.name_length == 0) continue;
        text lowered = lower(symbol_name(program.model, s));
        // The insertion comes last in the test, so a name rejected by the other checks does not
        // block a later symbol or keyword of the same spelling.
        if (!matches(lowered) || only_typed_here(s) || !offered.insert(lowered).second) continue;
        completion_item_answer item;
        item.label = symbol_name(program.model, s);
        if (s.kind == symbol_kind::procedure) {
            const procedure_entry& p = program.model.procedures[s.procedure];
            item.kind = shown_kind_of(program.model, s).completion_kind;
            item.detail = signature_of_header(program.lines[p.header_line - 1]).label;
            if (text documentation = documentation_of(program, s.procedure); !documentation.empty())
                item.documentation = std::move(documentation);
        } else {
            item.kind = shown_kind_of(s.kind).completion_kind;
            item.detail = utf16_from_utf8(kind_words(program, s));
        }
        found.push_back({0, std::move(lowered), std::move(item)});
    }
    const letter_case style = keyword_case_of(document, program.keywords);
    // Entries must not be empty, because back() is read at once.
    for (const text& entry : program.keywords.entries) {
        // "abs(" stands beside "abs"; a keyword offered once, without its bracket.
        const text_view keyword = entry.back() == u'(' ? text_view(entry).substr(0, entry.size() - 1) : text_view(entry);
        if (keyword.empty() || !matches(keyword) || !offered.emplace(keyword).second) continue;
        completion_item_answer item;
        item.label = written_in(keyword, style);
        item.kind = lsp_keyword_item;
        found.push_back({1, text(keyword), std::move(item)});
    }
    std::sort(found.begin(), found.end(), [](const candidate& a, const candidate& b) {
        return a.group != b.group ? a.group < b.group : a.lowered < b.lowered;
    });
    completion_answer answer;
    // Recorded before the cut, so the client knows to ask again as the word grows.
    answer.incomplete = found.size() > most_items;
    if (answer.incomplete) found.resize(most_items);
    // Counting from 100000 gives every number six digits, so text order equals list order:
    // "0100007" sorts before "0100010", whereas a bare "10" would sort before "7".
    for (std::size_t k = 0; k < found.size(); ++k) {
        completion_item_answer& item = found[k].item;
        // The server's order, kept by clients that sort by this text.
        item.sort_text = std::string(1, static_cast<char>('0' + found[k].group)) + std::to_string(100000 + k);
        answer.items.push_back(std::move(item));
    }
    return answer;
}

}  // namespace zp::lsp
