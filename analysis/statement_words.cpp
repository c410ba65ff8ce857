// Assignments, open calls, header parameters and declaration pieces.

#include "analysis/statement_words.h"

#include <array>
#include <span>

#include "analysis/dialect.h"
#include "analysis/line_scanner.h"

namespace zp {

namespace {

// Gives the line's size when only blanks are left, so callers test the result before reading a
// character there.
std::uint32_t skip_blanks(text_view line, std::uint32_t p) {
    while (p < line.size() && is_blank(line[p])) ++p;
    return p;
}

// The kind is tested first, so the same letters inside a string or a name do not match.
bool is_keyword_word(text_view line, const lexeme& l, std::span<const text_view> words) {
    if (l.kind != lexeme_kind::keyword) return false;
    for (text_view w : words)
        if (lowers_to(line.substr(l.start, l.length), w)) return true;
    return false;
}

// The lexeme that starts at `start`, and the statement holding it.
struct word_place {
    // An index into the lexemes, not a position in the line. The pointer beside it leads into the
    // caller's statements and is good only while that vector lives unchanged.
    std::size_t word;
    const statement_span* statement;
};
// Only the exact start of a lexeme matches; a position in the middle of a word finds nothing.
std::optional<word_place> place_of_word(const std::vector<lexeme>& lexemes, const std::vector<statement_span>& statements,
                                        std::uint32_t start) {
    for (const statement_span& s : statements)
        for (std::size_t k = s.first; k < s.last; ++k)
            if (lexemes[k].start == start) return word_place{k, &s};
    return std::nullopt;
}

// The position after the bracket that closes the one at `open`, skipping
// strings; the line's end when it is never closed.
std::uint32_t after_brackets(text_view line, std::uint32_t open) {
    // In "a(b(1), 2) = 3" with `open` at 1, the depth goes 1, 2, 1 and reaches 0 at position 9, so
    // the result is 10.
    int depth = 0;
    for (std::uint32_t p = open; p < line.size(); ++p) {
        if (line[p] == string_quote) {
            const std::size_t close = closing_quote(line, p);
            if (close == text_view::npos) break;
            p = static_cast<std::uint32_t>(close);
        } else if (line[p] == u'(') {
            ++depth;
        } else if (line[p] == u')' && --depth == 0) {
            return p + 1;
        }
    }
    return static_cast<std::uint32_t>(line.size());
}

// The [start, end) of each comma-separated part of line[from, to), strings
// and brackets kept whole, blanks trimmed off both ends.
std::vector<std::pair<std::uint32_t, std::uint32_t>> comma_parts(text_view line, std::uint32_t from, std::uint32_t to) {
    // There is one part more than there are commas outside brackets, so even an empty range gives
    // a part. An empty part has an end not beyond its start, and callers must allow for that.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> parts;
    int depth = 0;
    std::uint32_t begin = from;
    auto add = [&](std::uint32_t end) {
        std::uint32_t s = skip_blanks(line, begin), e = end;
        while (e > s && is_blank(line[e - 1])) --e;
        parts.emplace_back(s, e);
    };
    for (std::uint32_t p = from; p < to; ++p) {
        const char16_t c = line[p];
        if (c == string_quote) {
            const std::size_t close = closing_quote(line, p);
            // A string that does not close before `to` ends the search for commas; the rest of the
            // range belongs to the last part.
            if (close == text_view::npos || close >= to) break;
            p = static_cast<std::uint32_t>(close);
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            // A stray closing bracket must not take the depth below 0, or the commas after it
            // would no longer separate parts.
            if (depth > 0) --depth;
        } else if (c == u',' && depth == 0) {
            add(p);
            begin = p + 1;
        }
    }
    add(to);
    return parts;
}

}  // namespace

// The column is 1-based and must be that of the word's first character.
bool is_assignment_target(text_view line, int column, const keyword_list& keywords) {
    const std::vector<lexeme> lexemes = line_lexemes(line, keywords);
    const std::vector<statement_span> statements = line_statements(line, lexemes);
    const std::optional<word_place> at = place_of_word(lexemes, statements, static_cast<std::uint32_t>(column - 1));
    if (!at || lexemes[at->word].kind != lexeme_kind::name) return false;
    // A name further inside the statement is being read, not assigned: in "a(i + 1) = 5" the `i`
    // follows another name and is refused here.
    if (at->word != at->statement->first &&
        !is_keyword_word(line, lexemes[at->word - 1], assignment_words_before))
        return false;
    std::uint32_t p = skip_blanks(line, lexemes[at->word].end());
    // Steps over an index to reach the equals sign: in "a(i + 1) = 5" the brackets end at 8 and
    // the sign is found at 9.
    if (p < line.size() && line[p] == u'(') p = skip_blanks(line, after_brackets(line, p));
    return p < line.size() && line[p] == u'=';
}

// Walks the statement up to `offset` with a stack of open brackets, counting the commas at each
// level. The calls come innermost first, and a count of 0 means the first argument.
std::vector<open_call> calls_open_at(text_view line, std::uint32_t offset, const keyword_list& keywords) {
    const std::vector<lexeme> lexemes = line_lexemes(line, keywords);
    const std::vector<statement_span> statements = line_statements(line, lexemes);
    const statement_span* statement = nullptr;
    for (const statement_span& s : statements)
        if (s.start <= offset && offset <= s.end) statement = &s;
    if (!statement) return {};  // in the comment
    struct frame {
        // Empty for a bracket that only groups; such a frame still keeps its commas away from the
        // call around it.
        std::optional<std::size_t> name;
        int commas;
    };
    std::vector<frame> frames{{std::nullopt, 0}};  // the statement's own level
    std::size_t next = statement->first;
    for (std::uint32_t p = statement->start; p < offset; ++p) {
        while (next < statement->last && lexemes[next].end() <= p) ++next;
        if (next < statement->last && lexemes[next].start <= p) {
            // Jumps to the string's last character, so that brackets and commas inside it are not
            // counted.
            if (lexemes[next].kind == lexeme_kind::string) p = lexemes[next].end() - 1;
            continue;
        }
        if (line[p] == u'(') {
            std::optional<std::size_t> name;
            // Only a name directly before the bracket makes a call; a blank between them or a
            // keyword leaves the frame unnamed.
            if (next > statement->first && lexemes[next - 1].end() == p && lexemes[next - 1].kind == lexeme_kind::name) name = next - 1;
            frames.push_back({name, 0});
        } else if (line[p] == u')') {
            // The statement's own level is never popped, which keeps frames.back() valid after a
            // stray closing bracket.
            if (frames.size() > 1) frames.pop_back();
        } else if (line[p] == u',') {
            ++frames.back().commas;
        }
    }
    std::vector<open_call> out;
    // In "foo a, bar(1, " with the offset at its end, this gives bar with 1 comma; the step below
    // then adds foo, also with 1.
    for (std::size_t k = frames.size(); k-- > 1;)
        if (frames[k].name) out.push_back({lexemes[*frames[k].name].start, lexemes[*frames[k].name].length, frames[k].commas});
    if (statement->first < statement->last) {
        const lexeme& first = lexemes[statement->first];
        const std::uint32_t after = skip_blanks(line, first.end());
        // A bracket means the call was handled as a frame, an equals sign means an assignment, and
        // a colon means no arguments follow. The end of the line counts as a call whose arguments
        // are still to be written.
        const bool followed_by_arguments = after >= line.size() || (line[after] != u'(' && line[after] != u'=' && line[after] != u':');
        if (first.kind == lexeme_kind::name && offset > first.end() && followed_by_arguments)
            out.push_back({first.start, first.length, frames.front().commas});
    }
    return out;
}

// For "area(2, f(3, 4))" and the name at 0 to 4, the result is 5 to 6 and 8 to 15: the comma
// inside f lies at depth 1 and does not split.
std::vector<std::pair<std::uint32_t, std::uint32_t>> call_arguments(text_view line, std::uint32_t name_start, std::uint32_t name_end,
                                                                    const keyword_list& keywords) {
    const std::vector<lexeme> lexemes = line_lexemes(line, keywords);
    const std::vector<statement_span> statements = line_statements(line, lexemes);
    const statement_span* statement = nullptr;
    for (const statement_span& s : statements)
        if (s.start <= name_start && name_end <= s.end) statement = &s;
    if (!statement) return {};
    // The bracket must touch the name. With a blank between them it is part of the first argument
    // of a call without brackets.
    const bool bracketed = name_end < line.size() && line[name_end] == u'(';
    const bool begins = statement->first < statement->last && lexemes[statement->first].start == name_start;
    // Without its own bracket a name takes arguments only as the first word of its statement.
    if (!bracketed && !begins) return {};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    std::uint32_t p = bracketed ? name_end + 1 : name_end, start = p;
    int depth = 0;
    const auto close_argument = [&](std::uint32_t end) {
        const std::uint32_t first = skip_blanks(line, start);
        std::uint32_t last = end;
        while (last > first && is_blank(line[last - 1])) --last;
        // Empty arguments are left out, so an index in the result need not be the argument's
        // position in the call.
        if (last > first) out.push_back({first, last});
    };
    std::size_t next = statement->first;
    for (; p < statement->end; ++p) {
        while (next < statement->last && lexemes[next].end() <= p) ++next;
        if (next < statement->last && lexemes[next].start <= p) {
            if (lexemes[next].kind == lexeme_kind::string) p = lexemes[next].end() - 1;
            continue;
        }
        if (line[p] == u'(') {
            ++depth;
        } else if (line[p] == u')') {
            // This is the call's own closing bracket; p stays on it, so the last argument ends
            // just before it.
            if (depth == 0 && bracketed) break;
            --depth;
        } else if (line[p] == u',' && depth == 0) {
            close_argument(p);
            start = p + 1;
        }
    }
    close_argument(p);
    return out;
}

// The parameter ranges count from the start of the trimmed label, not of the header line, so they
// must be applied to the label.
procedure_signature signature_of_header(text_view header_line) {
    std::vector<gathered_word> words;
    text_view label = trimmed_view(header_line.substr(0, gather_words(header_line, words)));
    procedure_signature out{label, {}};
    // The kind's word, then the name.
    std::uint32_t p = 0;
    while (p < label.size() && !is_blank(label[p])) ++p;
    p = skip_blanks(label, p);
    while (p < label.size() && !is_blank(label[p]) && label[p] != u'(') ++p;
    p = skip_blanks(label, p);
    if (p >= label.size()) return out;
    std::uint32_t end = static_cast<std::uint32_t>(label.size());
    if (label[p] == u'(') {
        const std::uint32_t close = after_brackets(label, p);
        // In "Sub foo(a, b)" the bracket opens at 7 and `close` is 13, so `end` becomes 12 and the
        // parts are 8 to 9 and 11 to 12. Text behind the closing bracket is not read.
        end = close > p + 1 && label[close - 1] == u')' ? close - 1 : close;
        ++p;
    }
    for (const auto& part : comma_parts(label, p, end))
        if (part.second > part.first) out.parameters.push_back(part);
    return out;
}

std::optional<removal> removal_of_declared_name(text_view line, int column, const keyword_list& keywords) {
    const std::vector<lexeme> lexemes = line_lexemes(line, keywords);
    const std::vector<statement_span> statements = line_statements(line, lexemes);
    const std::optional<word_place> at = place_of_word(lexemes, statements, static_cast<std::uint32_t>(column - 1));
    // The statement's first word introduces the declaration and is no declared name.
    if (!at || at->word == at->statement->first) return std::nullopt;
    const statement_span& s = *at->statement;
    const auto parts = comma_parts(line, lexemes[s.first].end(), s.end);
    const std::uint32_t name = lexemes[at->word].start;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (name < parts[k].first || name >= parts[k].second) continue;
        // One comma must go with the name. From "Dim a, b, c", removing `a` cuts 4 to 7, up to the
        // next part; removing `c` cuts 8 to 11, from the end of the part before it.
        if (parts.size() > 1 && k + 1 < parts.size()) return removal{parts[k].first, parts[k + 1].first, false};
        if (parts.size() > 1) return removal{parts[k - 1].second, parts[k].second, false};
        // The name alone: the statement goes.
        const bool only_statement = statements.size() == 1 && (lexemes.empty() || lexemes.back().kind != lexeme_kind::comment);
        // The whole line can go only when nothing else is on it; a trailing comment has to stay.
        if (only_statement) return removal{0, static_cast<std::uint32_t>(line.size()), true};
        const std::uint32_t start = lexemes[s.first].start;
        // In "Dim a: x = 1" the colon and the blanks after it go too, which leaves "x = 1".
        if (&s != &statements.back() && s.end < line.size() && line[s.end] == u':')
            return removal{start, skip_blanks(line, s.end + 1), false};
        // For the last statement the colon before it goes instead: "x = 1: Dim a" is cut from 5 to
        // 12. Where no colon precedes, the cut begins at the statement itself.
        std::uint32_t colon = start;
        while (colon > 0 && line[colon - 1] != u':') --colon;
        return removal{colon > 0 ? colon - 1 : start, s.end, false};
    }
    return std::nullopt;
}

std::optional<std::uint32_t> local_statement_end(text_view line, const keyword_list& keywords) {
    const std::vector<lexeme> lexemes = line_lexemes(line, keywords);
    const std::vector<statement_span> statements = line_statements(line, lexemes);
    // Only the line's first statement is looked at. An empty one has no lexeme to test, and the
    // accesses below rely on there being at least one.
    if (statements.empty() || statements.front().first == statements.front().last) return std::nullopt;
    const statement_span& s = statements.front();
    if (!is_keyword_word(line, lexemes[s.first], std::array{local_word})) return std::nullopt;
    return lexemes[s.last - 1].end();
}

}  // namespace zp
