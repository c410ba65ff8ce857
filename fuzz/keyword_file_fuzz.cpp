// Any text as a keyword file: its words hold no separator or comment mark,
// each one becomes a keyword (a pattern: every word it begins), the built-in
// keywords stay, and a lone "*" is only a warning, never "every word".

#include "files/keyword_files.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zp::fuzz::require;
    using zp::text;
    const text content = zp::fuzz::units_of(zp::fuzz::bytes_of(data, size));
    static const zp::keyword_list built_in = zp::build_keyword_list();

    zp::program_keywords into{built_in, {}, {}, {}, {}};
    zp::add_keyword_file_text(into, u"fuzzed", content);
    const zp::keyword_file_words found = zp::keyword_file_words_of(content);
    require(into.warnings.size() == found.lone_star_lines.size(), "one warning for each lone star");
    int previous_line = 1;
    for (int line : found.lone_star_lines) {
        require(line >= previous_line, "lone stars are listed in line order");
        previous_line = line;
    }
    for (const text& word : found.words) {
        require(!word.empty() && word != u"*", "no empty word and no lone star");
        require(word.find_first_of(u" \t\r\n'") == text::npos, "a word holds no separator or comment mark");
        const bool pattern = word.back() == u'*';
        require(zp::is_keyword(into.keywords, pattern ? word.substr(0, word.size() - 1) + u"x" : word),
                "every word of the file is a keyword");
    }
    require(zp::is_keyword(into.keywords, u"Dim") && zp::is_keyword(into.keywords, u"mm.ver"), "the built-in keywords stay");
    for (const text& prefix : into.keywords.prefixes)
        require(!prefix.empty(), "a lone star never makes every word a keyword");
    return 0;
}
