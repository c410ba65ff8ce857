// Prints what the editors' grammars need of the dialect, from the rules the
// analysis uses, so that a grammar colours what the report leaves out:
//   zp_print_keywords                    the keywords, one a line, sorted: the
//                                        entries of the built-in list that a
//                                        source word can match
//   zp_print_keywords --word-characters  the characters a word is made of
//   zp_print_keywords --comment-words    the comment word, then the words
//                                        after which a statement begins
//                                        (where the comment word may stand)
//   zp_print_keywords --rules            the line rules, as one JSON object:
//                                        the header and block words, the
//                                        characters before a line's words
//                                        and between them, the include
//                                        directive and what may follow it,
//                                        the comment mark, the string quote
//                                        and the number prefixes; the
//                                        characters are found by asking the
//                                        rules themselves

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/dialect.h"
#include "text/keyword_list.h"

namespace {

// A JSON string of an ASCII text.
std::string json_text(zp::text_view t) {
    std::string out = "\"";
    for (char16_t c : t) {
        if (c == u'"' || c == u'\\') out += '\\';
        if (c == u'\t') out += "\\t";
        else out += static_cast<char>(c);
    }
    return out + "\"";
}

// The ASCII characters for which `holds` is true.
template <class Test>
zp::text characters_where(Test holds) {
    zp::text out;
    for (char16_t c = 1; c < 128; ++c)
        if (holds(c)) out += c;
    return out;
}

void print_rules() {
    std::string header_words, data_block_words;
    for (const zp::procedure_kind_entry& entry : zp::procedure_kinds) {
        std::string& list = entry.statement_body ? header_words : data_block_words;
        if (!list.empty()) list += ", ";
        list += json_text(entry.word);
    }
    const zp::text include(zp::include_directive);
    const zp::text header(zp::procedure_kinds[0].word);
    // A line's words begin after these; the words of a header line stand between those.
    const zp::text indent = characters_where([&](char16_t c) {
        return zp::is_include_line(zp::text(1, c) + include) && zp::header_kind(zp::text(1, c) + header + u" x") != nullptr;
    });
    const zp::text separators = characters_where([&](char16_t c) { return zp::header_kind(header + c + u"x") != nullptr; });
    const zp::text followers = characters_where([&](char16_t c) { return zp::is_include_line(include + c); });
    std::string prefixes;
    for (const zp::number_prefix& prefix : zp::number_prefixes) {
        if (!prefixes.empty()) prefixes += ", ";
        prefixes += "[" + json_text(prefix.prefix) + ", " + json_text(prefix.base) + "]";
    }
    std::printf("{\n  \"headerWords\": [%s],\n  \"dataBlockWords\": [%s],\n  \"blockEnd\": %s,\n", header_words.c_str(),
                data_block_words.c_str(), json_text(zp::block_end_word).c_str());
    std::printf("  \"indent\": %s,\n  \"wordSeparators\": %s,\n  \"include\": %s,\n  \"includeFollowers\": %s,\n",
                json_text(indent).c_str(), json_text(separators).c_str(), json_text(include).c_str(), json_text(followers).c_str());
    std::printf("  \"commentMark\": %s,\n  \"stringQuote\": %s,\n  \"numberPrefixes\": [%s]\n}\n",
                json_text(zp::text(1, zp::comment_mark)).c_str(), json_text(zp::text(1, zp::string_quote)).c_str(), prefixes.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--word-characters") {
        for (char16_t c = 1; c < 128; ++c) {
            if (zp::is_word_character(c)) std::putchar(static_cast<char>(c));
        }
        std::putchar('\n');
    } else if (argc == 2 && std::string_view(argv[1]) == "--comment-words") {
        std::printf("%s\n", zp::utf8_bytes(zp::comment_word).c_str());
        for (zp::text_view word : zp::statement_words_before) std::printf("%s\n", zp::utf8_bytes(word).c_str());
    } else if (argc == 2 && std::string_view(argv[1]) == "--rules") {
        print_rules();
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
        std::fprintf(stderr, "usage: zp_print_keywords [--word-characters | --comment-words | --rules]\n");
        return 2;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
