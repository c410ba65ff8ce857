// Source lines and line predicates.

#include "analysis/source_lines.h"

namespace zp {

std::vector<text_view> source_lines(text_view source, text& storage) {
    // Removing every CR before splitting at LF gives the same lines as
    // removing them from each line.
    if (source.find(u'\r') != text_view::npos) {
        storage = remove_all(source, u"\r");
        source = storage;
    }
    std::vector<text_view> lines;
    std::size_t begin = 0;
    for (std::size_t lf = source.find(u'\n'); lf != text_view::npos; lf = source.find(u'\n', begin)) {
        lines.push_back(source.substr(begin, lf - begin));
        begin = lf + 1;
    }
    if (begin < source.size()) lines.push_back(source.substr(begin));
    return lines;
}

namespace {

// Word k of the trimmed line at single spaces, as a view; empty beyond the last word.
text_view word_of(text_view line, int k) {
    text_view rest = trimmed_view(line);
    for (int i = 1; i < k; ++i) {
        std::size_t space = rest.find(u' ');
        if (space == text_view::npos) return text_view();
        rest.remove_prefix(space + 1);
    }
    return rest.substr(0, rest.find(u' '));
}

// True when the lower-cased word is one of the entries of a space-separated
// list: the word between spaces occurs in the list between spaces.
bool lowers_to_one_of(text_view word, std::initializer_list<text_view> entries) {
    for (text_view entry : entries)
        if (lowers_to(word, entry)) return true;
    return false;
}

}  // namespace

bool is_procedure_start(text_view line) {
    return lowers_to_one_of(word_of(line, 1), {u"function", u"cfunction", u"sub", u"csub"});
}

bool is_block_end(text_view line) {
    return lowers_to(word_of(line, 1), u"end") &&
           lowers_to_one_of(word_of(line, 2), {u"function", u"cfunction", u"sub", u"csub", u"definefont"});
}

bool is_declaration(text_view line) { return lowers_to_one_of(word_of(line, 1), {u"dim", u"const"}); }

text procedure_name(text_view line) {
    text_view name = word_of(line, 2);
    return text(name.substr(0, name.find(u'(')));
}

}  // namespace zp
