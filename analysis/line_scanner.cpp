// Cutting a line into words: strings, the comment mark, word characters and
// the declaration statements.

#include "analysis/line_scanner.h"

#include <type_traits>

namespace zp {

namespace {

template <class View>
std::size_t gather(View line, std::vector<gathered_word>& words) {
    using unit = std::make_unsigned_t<typename View::value_type>;
    words.clear();
    std::size_t word_start = 0, word_length = 0;
    std::uint32_t word_hash = lowered_hash_start;
    statement_tracker statements;
    // One place past the end stands for the space that follows the line.
    for (std::size_t p = 0; p <= line.size(); ++p) {
        const char16_t c = p < line.size() ? static_cast<unit>(line[p]) : u' ';
        if (c == string_quote) {
            // Nothing in a string literal is read; its closing quote ends a
            // word gathered before the opening one, like any separator.
            p = line.find(static_cast<typename View::value_type>(string_quote), p + 1);
            if (p == View::npos) break;
        } else if (c == comment_mark) {
            // A word right before the mark is dropped, the comment word too.
            if (word_length != 0 && statements.opens_comment(line.substr(word_start, word_length))) return word_start;
            return p;
        } else if (is_word_character(c)) {
            if (word_length == 0) word_start = p;
            ++word_length;
            word_hash = lowered_hash_step(word_hash, c);
            continue;
        }
        if (word_length != 0) {
            const View word = line.substr(word_start, word_length);
            if (statements.opens_comment(word)) return word_start;
            const statement_role role = statements.role_of(word);
            words.push_back(gathered_word{static_cast<std::uint32_t>(word_start), static_cast<std::uint32_t>(word_length),
                                          word_hash, c, role, role == statement_role::declared_name && statements.makes_globals});
            word_length = 0;
            word_hash = lowered_hash_start;
        }
        statements.separator(c);
    }
    return View::npos;
}

}  // namespace

std::size_t gather_words(text_view line, std::vector<gathered_word>& words) { return gather(line, words); }
std::size_t gather_words(std::string_view line, std::vector<gathered_word>& words) { return gather(line, words); }

}  // namespace zp
