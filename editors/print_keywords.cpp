// Prints what the editors' grammars need of the dialect, from the rules the
// analysis uses, so that a grammar colours what the report leaves out:
//   zp_print_keywords                    the keywords, one a line, sorted: the
//                                        entries of the built-in list that a
//                                        source word can match
//   zp_print_keywords --word-characters  the characters a word is made of
//   zp_print_keywords --comment-words    the comment word, then the words
//                                        after which a statement begins
//                                        (where the comment word may stand)

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/dialect.h"
#include "text/keyword_list.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--word-characters") {
        for (char16_t c = 1; c < 128; ++c) {
            if (zp::is_word_character(c)) std::putchar(static_cast<char>(c));
        }
        std::putchar('\n');
    } else if (argc == 2 && std::string_view(argv[1]) == "--comment-words") {
        std::printf("%s\n", zp::utf8_bytes(zp::comment_word).c_str());
        for (zp::text_view word : zp::statement_words_before) std::printf("%s\n", zp::utf8_bytes(word).c_str());
    } else if (argc == 1) {
        const zp::keyword_list keywords = zp::build_keyword_list();
        std::vector<std::string> words;
        for (const zp::text& entry : keywords.entries) {
            // An entry such as "abs(" holds a character that ends a word: no
            // word of a source is ever that entry.
            if (std::all_of(entry.begin(), entry.end(), zp::is_word_character)) words.push_back(zp::utf8_bytes(entry));
        }
        std::sort(words.begin(), words.end());
        for (const std::string& word : words) std::printf("%s\n", word.c_str());
    } else {
        std::fprintf(stderr, "usage: zp_print_keywords [--word-characters | --comment-words]\n");
        return 2;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
