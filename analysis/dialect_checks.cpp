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

// Where a word stands: the first word of its statement before it (a line
// number passed over; empty when the word begins the statement), and the
// word before each bracket open at its place.
struct statement_context {
    text_view command;
    std::vector<text_view> functions;
};
statement_context context_of(text_view line, std::size_t start) {
    statement_context context;
    bool at_statement_start = true;
    for (std::size_t p = 0; p < start && p < line.size();) {
        const char16_t c = line[p];
        if (c == string_quote) {
            const std::size_t close = closing_quote(line, p);
            if (close == text_view::npos) break;
            p = close + 1;
        } else if (c == comment_mark) {
            break;
        } else if (c == u'(') {
            context.functions.push_back(word_before(line, p));
            ++p;
        } else if (c == u')') {
            if (!context.functions.empty()) context.functions.pop_back();
            ++p;
        } else if (c == u':' && context.functions.empty()) {
            at_statement_start = true;
            context.command = {};
            ++p;
        } else if (is_word_character(c)) {
            std::size_t end = p;
            while (end < line.size() && is_word_character(line[end])) ++end;
            const text_view word = line.substr(p, std::min(end, start) - p);
            const bool number = word.find_first_not_of(u"0123456789") == text_view::npos;
            const bool then_or_else = std::any_of(std::begin(statement_words_before), std::end(statement_words_before),
                                                  [&](text_view w) { return lowers_to(word, w); });
            if (end <= start && context.functions.empty() && then_or_else) {
                // Then or Else: a statement begins after it.
                at_statement_start = true;
                context.command = {};
            } else if (at_statement_start && !number && end <= start) {
                context.command = word;
                at_statement_start = false;
            }
            p = end;
        } else {
            ++p;
        }
    }
    return context;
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
    if (kind.argument) {
        const auto start = static_cast<std::size_t>(word.column - 1);
        const text_view name = line.substr(std::min(start, line.size()), static_cast<std::size_t>(word.length));
        const statement_context context = context_of(line, start);
        if (takes_argument(context.command, name)) return true;
        for (text_view function : context.functions)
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

}  // namespace zp
