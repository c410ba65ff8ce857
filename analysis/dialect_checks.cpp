// The rules the diagnostics judge words by, and the word lists of newer versions.

#include "analysis/dialect_checks.h"

#include <algorithm>
#include <vector>

#include "analysis/dialect.h"

namespace zp {

namespace {

constexpr text_view command_words[] = {
#include "analysis/words/newer-commands.inc"
};
constexpr text_view function_words[] = {
#include "analysis/words/newer-functions.inc"
};
static_assert(std::is_sorted(std::begin(command_words), std::end(command_words)));
static_assert(std::is_sorted(std::begin(function_words), std::end(function_words)));

// No word of the lists is longer.
constexpr std::size_t longest_word = 16;

constexpr text_view info_words[] = {u"mm.info", u"mm.info$"};
constexpr text_view let_word = u"let";
constexpr text_view end_word = u"end";
constexpr text_view option_words[] = {u"option", u"explicit"};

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
    if (before == start) return false;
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

std::span<const text_view> newer_command_words() { return command_words; }
std::span<const text_view> newer_function_words() { return function_words; }

newer_word newer_word_of(text_view word) {
    if (word.empty() || word.size() > longest_word) return {};
    char16_t lowered[longest_word];
    for (std::size_t k = 0; k < word.size(); ++k) lowered[k] = lower_character(word[k]);
    const text_view w(lowered, word.size());
    return {in_list(command_words, w), in_list(function_words, w)};
}

bool is_statement_call(text_view line, const word_position& word) {
    const auto start = static_cast<std::size_t>(word.column - 1);
    // No name begins with a number sign: this is a directive's word, as in an #INCLUDE line left as it was.
    if (start >= line.size() || line[start] == u'#' || !begins_statement(line, start)) return false;
    const std::size_t after = after_word(line, word);
    return after >= line.size() || (line[after] != u'=' && line[after] != u':');
}

bool is_builtin_use(text_view line, const word_position& word, newer_word kind) {
    if (kind.command && (is_statement_call(line, word) || ends_block_of(line, static_cast<std::size_t>(word.column - 1))))
        return true;
    if (!kind.function) return false;
    const auto start = static_cast<std::size_t>(word.column - 1), end = start + static_cast<std::size_t>(word.length);
    if (end >= line.size() || line[end] != u'(') return false;
    const std::size_t after = after_word(line, word);
    return !(after < line.size() && line[after] == u'=' && begins_assignment(line, start));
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

}  // namespace zp
