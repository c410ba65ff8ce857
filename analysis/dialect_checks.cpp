// The rules the diagnostics judge words by, and the word lists of newer versions.

#include "analysis/dialect_checks.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "analysis/dialect.h"
#include "analysis/line_lexemes.h"
#include "analysis/line_scanner.h"
#include "analysis/statement_words.h"

namespace zp {

namespace {

constexpr text_view command_words[] = {
#include "analysis/words/newer-commands.inc"
};
constexpr text_view function_words[] = {
#include "analysis/words/newer-functions.inc"
};
constexpr text_view value_words[] = {
#include "analysis/words/newer-values.inc"
};
constexpr text_view argument_words[] = {
#include "analysis/words/command-arguments.inc"
};
static_assert(std::is_sorted(std::begin(command_words), std::end(command_words)));
static_assert(std::is_sorted(std::begin(argument_words), std::end(argument_words)));
static_assert(std::is_sorted(std::begin(value_words), std::end(value_words)));
static_assert(std::is_sorted(std::begin(function_words), std::end(function_words)));

// No word of the lists is longer, COMMAND.WORD entries included.
constexpr std::size_t longest_word = 32;

// The WORD of each COMMAND.WORD entry, sorted and without repeats.
const std::vector<text_view>& argument_word_parts() {
    static const std::vector<text_view> parts = [] {
        std::vector<text_view> words;
        for (text_view entry : argument_words) words.push_back(entry.substr(entry.find(u'.') + 1));
        std::sort(words.begin(), words.end());
        words.erase(std::unique(words.begin(), words.end()), words.end());
        return words;
    }();
    return parts;
}

// True when the list holds COMMAND.WORD for the two words, letter case ignored.
bool takes_argument(text_view command, text_view word) {
    if (command.empty() || command.size() + 1 + word.size() > longest_word) return false;
    char16_t entry[longest_word];
    std::size_t n = 0;
    for (char16_t c : command) entry[n++] = lower_character(c);
    entry[n++] = u'.';
    for (char16_t c : word) entry[n++] = lower_character(c);
    return std::binary_search(std::begin(argument_words), std::end(argument_words), text_view(entry, n));
}

constexpr text_view info_words[] = {u"mm.info", u"mm.info$"};
constexpr text_view let_word = u"let";
constexpr text_view end_word = u"end";
constexpr text_view option_words[] = {u"option", u"explicit"};
// The jumps whose target is a list (On n GoTo a, b), and the one whose target may be left out.
constexpr text_view jump_words[] = {u"goto", u"gosub"};
constexpr text_view restore_word = u"restore";
// "On Error GoTo 0" turns error handling off: 0 names no line.
constexpr text_view no_line = u"0";
constexpr text_view for_word = u"for";
// The statements that read values into the names of their list.
constexpr text_view read_words[] = {u"input", u"read"};
constexpr text_view line_word = u"line";

bool in_list(std::span<const text_view> list, text_view lowered) { return std::binary_search(list.begin(), list.end(), lowered); }

std::size_t skip_blanks(text_view line, std::size_t p) {
    while (p < line.size() && is_blank(line[p])) ++p;
    return p;
}

// What follows a word: the place of the first character after it that is no
// blank, after a group of brackets that follows it if there is one.
std::size_t after_word(text_view line, const word_position& word) {
    std::size_t after = skip_blanks(line, std::min(line.size(), static_cast<std::size_t>(word.column - 1 + word.length)));
    if (after < line.size() && line[after] == u'(') {
        int depth = 0;
        for (; after < line.size(); ++after) {
            if (line[after] == u'(') ++depth;
            if (line[after] == u')' && --depth == 0) break;
        }
        after = skip_blanks(line, after + 1);
    }
    return after;
}

// The word that ends right before `end`.
text_view word_before(text_view line, std::size_t end) {
    std::size_t start = end;
    while (start > 0 && is_word_character(line[start - 1])) --start;
    return line.substr(start, end - start);
}

// True when `statement_word` begins a statement and stands, blanks after
// it, right before the word at `start`.
bool follows_statement_word(text_view line, std::size_t start, text_view statement_word) {
    std::size_t before = std::min(start, line.size());
    while (before > 0 && is_blank(line[before - 1])) --before;
    if (before == start || before == 0 || lower_character(line[before - 1]) != statement_word.back()) return false;
    const text_view previous = word_before(line, before);
    return lowers_to(previous, statement_word) && begins_statement(line, before - previous.size());
}

// True when the word's statement begins with it, or with Let right before it.
bool begins_assignment(text_view line, std::size_t start) {
    return begins_statement(line, start) || follows_statement_word(line, start, let_word);
}

// True when End begins the statement right before the word: the end of a
// block the command opened (End Type).
bool ends_block_of(text_view line, std::size_t start) { return follows_statement_word(line, start, end_word); }

bool is_info_word(text_view word) {
    return std::any_of(std::begin(info_words), std::end(info_words), [&](text_view w) { return lowers_to(word, w); });
}

// The first place of the line where `lowered` stands, letter case ignored; npos when it does not.
std::size_t find_ignoring_case(text_view line, text_view lowered, std::size_t from = 0) {
    for (std::size_t p = from; p + lowered.size() <= line.size(); ++p)
        if (lower_character(line[p]) == lowered[0] && lowers_to(line.substr(p, lowered.size()), lowered)) return p;
    return text_view::npos;
}

}  // namespace

// Read on from the place reached: a token (a string, a word) that reaches
// past `start` is not taken, so that a later place of the line reads it whole.
void statement_reader::context_scan::advance(text_view read, std::size_t start) {
    if (read.data() != line.data() || read.size() != line.size() || start < reached) {
        *this = context_scan();
        line = read;
    }
    reached = start;
    while (!stopped && p < start && p < line.size()) {
        const char16_t c = line[p];
        if (c == string_quote) {
            const std::size_t close = closing_quote(line, p);
            if (close == text_view::npos) {
                stopped = true;
            } else if (close + 1 <= start) {
                p = close + 1;
            } else {
                break;
            }
        } else if (c == comment_mark) {
            stopped = true;
        } else if (c == u'(') {
            functions.push_back(word_before(line, p));
            ++p;
        } else if (c == u')') {
            if (!functions.empty()) functions.pop_back();
            ++p;
        } else if (c == u':' && functions.empty()) {
            at_statement_start = true;
            command = {};
            ++p;
        } else if (is_word_character(c)) {
            std::size_t end = p;
            while (end < line.size() && is_word_character(line[end])) ++end;
            if (end > start) break;
            const text_view word = line.substr(p, end - p);
            const bool number = word.find_first_not_of(u"0123456789") == text_view::npos;
            const bool then_or_else = std::any_of(std::begin(statement_words_before), std::end(statement_words_before),
                                                  [&](text_view w) { return lowers_to(word, w); });
            if (functions.empty() && then_or_else) {
                // Then or Else: a statement begins after it.
                at_statement_start = true;
                command = {};
            } else if (at_statement_start && !number) {
                command = word;
                at_statement_start = false;
            }
            p = end;
        } else {
            ++p;
        }
    }
}

namespace {

bool is_one_of(text_view word, std::span<const text_view> words) {
    return std::any_of(words.begin(), words.end(), [&](text_view w) { return lowers_to(word, w); });
}

bool is_keyword_lexeme(text_view line, const lexeme& l, std::span<const text_view> words) {
    return l.kind == lexeme_kind::keyword && is_one_of(line.substr(l.start, l.length), words);
}
bool is_keyword_lexeme(text_view line, const lexeme& l, text_view word) {
    return l.kind == lexeme_kind::keyword && lowers_to(line.substr(l.start, l.length), word);
}

// The place after a group of brackets that begins at `p` (strings inside
// skipped), or `p` when none begins there; the line's end when it is never closed.
std::size_t after_brackets(text_view line, std::size_t p) {
    if (p >= line.size() || line[p] != u'(') return p;
    int depth = 0;
    for (; p < line.size(); ++p) {
        if (line[p] == string_quote) {
            p = closing_quote(line, p);
            if (p == text_view::npos) return line.size();
        } else if (line[p] == u'(') {
            ++depth;
        } else if (line[p] == u')' && --depth == 0) {
            return p + 1;
        }
    }
    return line.size();
}

// One clause of a statement: its lexemes [first, last), cut at Then and
// Else, a line number that begins the line left out; `end` where its text
// ends; `word` the lexeme asked about.
struct clause {
    std::size_t first, last, word;
    std::uint32_t end;
};
std::optional<clause> clause_of(text_view line, const std::vector<lexeme>& lexemes, std::uint32_t start) {
    for (const statement_span& s : line_statements(line, lexemes)) {
        std::size_t word = s.first;
        while (word < s.last && lexemes[word].start != start) ++word;
        if (word == s.last) continue;
        clause c{s.first, s.last, word, s.end};
        if (c.first < word && lexemes[c.first].kind == lexeme_kind::number && skip_blanks(line, 0) == lexemes[c.first].start) ++c.first;
        for (std::size_t k = c.first; k < word; ++k)
            if (is_keyword_lexeme(line, lexemes[k], statement_words_before)) c.first = k + 1;
        for (std::size_t k = word + 1; k < s.last; ++k)
            if (is_keyword_lexeme(line, lexemes[k], statement_words_before)) {
                c.last = k;
                c.end = lexemes[k].start;
                break;
            }
        return c;
    }
    return std::nullopt;
}

// True when the word at lexeme k stands alone as an item of its clause's
// list: after blanks, a comma or the clause's end follows it (after an
// index in brackets).
bool ends_item(text_view line, const clause& c, const lexeme& word) {
    const std::size_t after = skip_blanks(line, after_brackets(line, word.end()));
    return after >= c.end || line[after] == u',';
}

// True when the word is a target of Input, Line Input or Read.
bool is_read_target(text_view line, const std::vector<lexeme>& lexemes, const clause& c) {
    std::size_t head = c.first;
    if (head + 1 < c.last && is_keyword_lexeme(line, lexemes[head], line_word) &&
        is_keyword_lexeme(line, lexemes[head + 1], read_words[0]))
        ++head;
    else if (head >= c.last || !is_keyword_lexeme(line, lexemes[head], read_words))
        return false;
    const lexeme& word = lexemes[c.word];
    if (c.word <= head || word.kind != lexeme_kind::name || !ends_item(line, c, word)) return false;
    // What stands before it: the statement's word, a comma or a semicolon, outside brackets.
    std::size_t before = word.start;
    while (before > 0 && is_blank(line[before - 1])) --before;
    if (before == lexemes[head].end()) return true;
    if (before == 0 || (line[before - 1] != u',' && line[before - 1] != u';')) return false;
    int depth = 0;
    std::size_t next = head + 1;
    for (std::size_t p = lexemes[head].end(); p < word.start; ++p) {
        while (next < c.word && lexemes[next].end() <= p) ++next;
        if (next < c.word && lexemes[next].start <= p) {
            p = lexemes[next].end() - 1;
            continue;
        }
        if (line[p] == u'(') ++depth;
        else if (line[p] == u')') --depth;
    }
    return depth == 0;
}

}  // namespace

std::span<const text_view> command_argument_words() { return argument_words; }

std::span<const text_view> newer_command_words() { return command_words; }
std::span<const text_view> newer_function_words() { return function_words; }

newer_word newer_word_of(text_view word) {
    if (word.empty() || word.size() > longest_word) return {};
    char16_t lowered[longest_word];
    for (std::size_t k = 0; k < word.size(); ++k) lowered[k] = lower_character(word[k]);
    const text_view w(lowered, word.size());
    return {in_list(command_words, w), in_list(function_words, w), in_list(argument_word_parts(), w), in_list(value_words, w)};
}

bool is_statement_call(text_view line, const word_position& word) {
    const auto start = static_cast<std::size_t>(word.column - 1);
    // No name begins with a number sign: this is a directive's word, as in an #INCLUDE line left as it was.
    if (start >= line.size() || line[start] == u'#' || !begins_statement(line, start)) return false;
    const std::size_t after = after_word(line, word);
    return after >= line.size() || (line[after] != u'=' && line[after] != u':');
}

bool is_builtin_use(text_view line, const word_position& word, newer_word kind) {
    statement_reader reader;
    return reader.is_builtin_use(line, word, kind);
}

bool statement_reader::is_builtin_use(text_view line, const word_position& word, newer_word kind) {
    if (kind.argument) {
        const auto start = static_cast<std::size_t>(word.column - 1);
        const text_view name = line.substr(std::min(start, line.size()), static_cast<std::size_t>(word.length));
        context_.advance(line, start);
        if (takes_argument(context_.command, name)) return true;
        for (text_view function : context_.functions)
            if (takes_argument(function, name)) return true;
    }
    if (kind.command && (is_statement_call(line, word) || ends_block_of(line, static_cast<std::size_t>(word.column - 1))))
        return true;
    const auto start = static_cast<std::size_t>(word.column - 1), end = start + static_cast<std::size_t>(word.length);
    const std::size_t after = after_word(line, word);
    const bool assigned = after < line.size() && line[after] == u'=' && begins_assignment(line, start);
    if (kind.value && !assigned) return true;
    if (!kind.function) return false;
    return end < line.size() && line[end] == u'(' && !assigned;
}

bool mentions_info(text_view line) {
    for (std::size_t dot = line.find(u'.'); dot != text_view::npos; dot = line.find(u'.', dot + 1))
        if (dot >= 2 && lowers_to(line.substr(dot - 2, 7), info_words[0])) return true;
    return false;
}

bool is_info_argument(text_view line, const word_position& word) {
    const std::size_t start = std::min(line.size(), static_cast<std::size_t>(word.column - 1));
    // For each bracket open at the place: whether MM.INFO opened it.
    std::vector<bool> open;
    for (std::size_t p = 0; p < start; ++p) {
        const char16_t c = line[p];
        if (c == string_quote) {
            const std::size_t close = closing_quote(line, p);
            if (close == text_view::npos || close >= start) return false;
            p = close;
        } else if (c == comment_mark) {
            return false;
        } else if (c == u'(') {
            open.push_back(is_info_word(word_before(line, p)));
        } else if (c == u')' && !open.empty()) {
            open.pop_back();
        }
    }
    return std::find(open.begin(), open.end(), true) != open.end();
}

bool declares_option_explicit(text_view line) {
    if (find_ignoring_case(line, option_words[1]) == text_view::npos) return false;
    std::size_t p = 0;
    while (p < line.size()) {
        // One statement: its first two words, then on to the colon that ends it.
        const std::size_t first = skip_blanks(line, p);
        std::size_t end = first;
        while (end < line.size() && is_word_character(line[end])) ++end;
        if (lowers_to(line.substr(first, end - first), option_words[0])) {
            const std::size_t second = skip_blanks(line, end);
            std::size_t second_end = second;
            while (second_end < line.size() && is_word_character(line[second_end])) ++second_end;
            if (second > end && lowers_to(line.substr(second, second_end - second), option_words[1])) return true;
        }
        for (p = end; p < line.size() && line[p] != u':'; ++p) {
            if (line[p] == comment_mark) return false;
            if (line[p] == string_quote) {
                p = closing_quote(line, p);
                if (p == text_view::npos) return false;
            }
        }
        ++p;
    }
    return false;
}

bool mentions_jump(text_view line) {
    for (std::size_t p = 0; p < line.size(); ++p) {
        const char16_t c = lower_character(line[p]);
        if (c == u'g' && (lowers_to(line.substr(p, 4), jump_words[0]) || lowers_to(line.substr(p, 5), jump_words[1]))) return true;
        if (c == u'r' && lowers_to(line.substr(p, restore_word.size()), restore_word)) return true;
    }
    return false;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> jump_targets(text_view line, const keyword_list& keywords) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    const std::vector<lexeme> lexemes = line_lexemes(line, keywords);
    for (std::size_t k = 0; k < lexemes.size(); ++k) {
        // Restore as a statement of its own, not a word of another command's (Sprite Restore 1).
        const bool list = is_keyword_lexeme(line, lexemes[k], jump_words);
        if (!list && !(is_keyword_lexeme(line, lexemes[k], restore_word) && begins_statement(line, lexemes[k].start))) continue;
        std::uint32_t p = lexemes[k].end();
        for (std::size_t next = k + 1; next < lexemes.size(); ++next) {
            const lexeme& target = lexemes[next];
            const text_view word = line.substr(target.start, target.length);
            const bool line_number = target.kind == lexeme_kind::number &&
                                     std::all_of(word.begin(), word.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
            if (skip_blanks(line, p) != target.start || (target.kind != lexeme_kind::name && !line_number)) break;
            // Alone: a comma, the statement's end, a comment or Else (or Then) after it.
            const std::size_t after = skip_blanks(line, target.end());
            const bool comma = after < line.size() && line[after] == u',';
            const bool ends = after >= line.size() || line[after] == u':' ||
                              (next + 1 < lexemes.size() && lexemes[next + 1].start == after &&
                               (lexemes[next + 1].kind == lexeme_kind::comment ||
                                is_keyword_lexeme(line, lexemes[next + 1], statement_words_before)));
            if (!comma && !ends) break;
            if (!line_number || line_number_of_line(word) != no_line) out.emplace_back(target.start, target.end());
            if (!comma || !list) break;
            p = static_cast<std::uint32_t>(after + 1);
        }
    }
    return out;
}

text_view line_number_of_line(text_view line) {
    std::size_t start = skip_blanks(line, 0), end = start;
    while (end < line.size() && line[end] >= u'0' && line[end] <= u'9') ++end;
    if (end == start || (end < line.size() && is_word_character(line[end]))) return {};
    while (start + 1 < end && line[start] == u'0') ++start;
    return line.substr(start, end - start);
}

bool is_assigned(text_view line, const word_position& word, const keyword_list& keywords, bool increment_is_command) {
    const auto start = static_cast<std::size_t>(word.column - 1);
    if (increment_is_command && follows_statement_word(line, start, increment_command)) {
        const std::size_t after = skip_blanks(line, after_brackets(line, start + static_cast<std::size_t>(word.length)));
        if (after >= line.size() || line[after] == u',' || line[after] == u':' || line[after] == comment_mark) return true;
    }
    // An equals sign after it (and its index) for an assignment; the words
    // of Input or Read in the line for their targets: the line is cut into
    // its words only then.
    const std::size_t after = skip_blanks(line, after_brackets(line, start + static_cast<std::size_t>(word.length)));
    if (after < line.size() && line[after] == u'=') return is_assignment_target(line, word.column, keywords);
    if (std::none_of(std::begin(read_words), std::end(read_words),
                     [&](text_view w) { return find_ignoring_case(line, w) != text_view::npos; }))
        return false;
    const std::vector<lexeme> lexemes = line_lexemes(line, keywords);
    const std::optional<clause> c = clause_of(line, lexemes, static_cast<std::uint32_t>(start));
    return c && is_read_target(line, lexemes, *c);
}

bool is_loop_variable(text_view line, const word_position& word) {
    const auto start = static_cast<std::size_t>(word.column - 1);
    const std::size_t after = skip_blanks(line, start + static_cast<std::size_t>(word.length));
    return after < line.size() && line[after] == u'=' && follows_statement_word(line, start, for_word);
}

bool is_constant_declaration(text_view line, const word_position& word) {
    if (find_ignoring_case(line, constant_word) == text_view::npos) return false;
    std::vector<gathered_word> words;
    gather_words(line, words);
    text_view declaring;
    for (const gathered_word& w : words) {
        if (w.role == statement_role::declaration_word) declaring = line.substr(w.start, w.length);
        if (w.start == static_cast<std::uint32_t>(word.column - 1))
            return w.role == statement_role::declared_name && lowers_to(declaring, constant_word);
    }
    return false;
}

std::size_t passed_argument_count(text_view line, const word_position& word, const keyword_list& keywords) {
    const auto start = static_cast<std::uint32_t>(word.column - 1), end = start + static_cast<std::uint32_t>(word.length);
    // Most calls pass nothing: no bracket right after the name and not at a statement's start.
    if (end > line.size() || ((end == line.size() || line[end] != u'(') && !begins_statement(line, start))) return 0;
    if (is_assignment_target(line, word.column, keywords)) return 0;
    return call_arguments(line, start, end, keywords).size();
}

std::size_t declared_parameter_count(text_view header_line) { return signature_of_header(header_line).parameters.size(); }

}  // namespace zp
