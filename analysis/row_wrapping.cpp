// Wrapping a row text: cuts after a space from column 77 on, the rest
// indented under the first line reference.

#include "analysis/row_wrapping.h"

namespace zp {

namespace {

const long long cut_search_start = 77;

// Over UTF-16 texts and over the bytes of ASCII ones alike.
template <class String, class View>
String wrapped(View row_text, int entry_width) {
    // The row being wrapped is `head` followed by row_text from `offset` on;
    // after the first cut `head` is a line feed and entry_width + 9 spaces.
    const std::size_t indent_end = static_cast<std::size_t>(entry_width) + 10;  // last position of line feed and indent
    using character = typename String::value_type;
    String output;
    String head;
    std::size_t offset = 0;
    auto current_length = [&] { return head.size() + row_text.size() - offset; };
    // Position (1-based) of the first space at or after `from` in the current row, 0 for none.
    auto find_space = [&](std::size_t from) -> std::size_t {
        for (std::size_t p = from; p <= head.size(); ++p)
            if (head[p - 1] == character(' ')) return p;
        std::size_t start = offset + (from > head.size() ? from - head.size() - 1 : 0);
        std::size_t at = row_text.find(character(' '), start);
        return at == View::npos ? 0 : head.size() + (at - offset) + 1;
    };
    while (current_length() > report_row_limit) {
        std::size_t p = find_space(cut_search_start);
        if (p == 0 || p <= indent_end) {
            p = find_space(indent_end + 1);
            if (p == 0) break;
        }
        // p lies behind the head: a cut inside the indent would not shorten the row.
        output.append(head);
        output.append(row_text.substr(offset, p - head.size()));
        offset += p - head.size();
        head.assign(1, character('\n'));
        head.append(static_cast<std::size_t>(entry_width) + 9, character(' '));
    }
    output.append(head);
    output.append(row_text.substr(offset));
    return output;
}

}  // namespace

text wrap_row(text_view row_text, int entry_width) { return wrapped<text>(row_text, entry_width); }

std::string wrap_row(std::string_view row_text, int entry_width) { return wrapped<std::string>(row_text, entry_width); }

}  // namespace zp
