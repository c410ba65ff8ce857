// Prints the words the analysis takes for keywords, one a line, sorted: the
// entries of the built-in keyword list that a source word can match. Editor
// grammars are made from this output, so they colour what the report leaves out.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/line_scanner.h"
#include "text/keyword_list.h"

int main() {
    const zp::keyword_list keywords = zp::build_keyword_list();
    std::vector<std::string> words;
    for (const zp::text& entry : keywords.entries) {
        // An entry such as "abs(" holds a character that ends a word: no word
        // of a source is ever that entry.
        if (std::all_of(entry.begin(), entry.end(), zp::is_word_character)) words.push_back(zp::utf8_bytes(entry));
    }
    std::sort(words.begin(), words.end());
    for (const std::string& word : words) std::printf("%s\n", word.c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}
