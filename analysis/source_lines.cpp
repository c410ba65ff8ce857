// Source lines and line predicates.

#include "analysis/source_lines.h"

namespace zp {

std::vector<text> source_lines(text_view source) {
    std::vector<text> lines;
    std::size_t begin = 0;
    for (std::size_t lf = source.find(u'\n'); lf != text_view::npos; lf = source.find(u'\n', begin)) {
        lines.push_back(remove_all(source.substr(begin, lf - begin), u"\r"));
        begin = lf + 1;
    }
    text last = remove_all(source.substr(begin), u"\r");
    if (!last.empty()) lines.push_back(std::move(last));
    return lines;
}

namespace {

// The line without its leading and trailing spaces, as a view.
text_view trimmed_view(text_view line) {
    std::size_t begin = line.find_first_not_of(u' ');
    if (begin == text_view::npos) return text_view();
    return line.substr(begin, line.find_last_not_of(u' ') - begin + 1);
}

// Word k of the line trimmed and lower-cased, at single spaces.
text prepared_word(text_view line, int k) { return lower(field(trimmed_view(line), k, u" ")); }

}  // namespace

bool is_procedure_start(text_view line) {
    return find(u" function cfunction sub csub ", u" " + prepared_word(line, 1) + u" ") > 0;
}

bool is_block_end(text_view line) {
    return prepared_word(line, 1) == u"end" &&
           find(u" function cfunction sub csub definefont ", u" " + prepared_word(line, 2) + u" ") > 0;
}

bool is_declaration(text_view line) { return find(u" dim const ", u" " + prepared_word(line, 1) + u" ") > 0; }

text procedure_name(text_view line) {
    text name = field(trimmed_view(line), 2, u" ");
    int parenthesis = find(name, u"(");
    return parenthesis > 0 ? left(name, parenthesis - 1) : name;
}

}  // namespace zp
