// Folding, sorting, laying out and wrapping the rows of the report table.

#include "analysis/report_table.h"

#include <algorithm>
#include <numeric>

namespace zp {

namespace {

const long long row_limit = 82;
const long long cut_search_start = 77;

// A procedure's own entry (scope and name equal around the backslash) shows
// the scope name, five spaces and only the header line.
void fold_procedure_row(table_row& row) {
    text scope = field(row.key, 1, u"\\");
    if (!text_equal(trim(scope), trim(field(row.key, 2, u"\\")))) return;
    row.key = scope + u"     ";
    row.references.resize(std::min<std::size_t>(row.references.size(), 1));
}

text shown_marker(const table_row& row) {
    if (row.marker == u"**") return u"  ";
    if (row.marker.empty() && left(row.key, 7) != u" Global") return u"***";
    return row.marker;
}

int digit_count(std::size_t n) {
    int digits = 1;
    for (; n >= 10; n /= 10) ++digits;
    return digits;
}

}  // namespace

text wrap_row(text_view row_text, int entry_width) {
    // The row being wrapped is `head` followed by row_text from `offset` on;
    // after the first cut `head` is a line feed and entry_width + 9 spaces.
    const std::size_t indent_end = static_cast<std::size_t>(entry_width) + 10;  // last position of line feed and indent
    text output;
    text head;
    std::size_t offset = 0;
    auto current_length = [&] { return head.size() + row_text.size() - offset; };
    // Position (1-based) of the first space at or after `from` in the current row, 0 for none.
    auto find_space = [&](std::size_t from) -> std::size_t {
        for (std::size_t p = from; p <= head.size(); ++p)
            if (head[p - 1] == u' ') return p;
        std::size_t start = offset + (from > head.size() ? from - head.size() - 1 : 0);
        std::size_t at = row_text.find(u' ', start);
        return at == text_view::npos ? 0 : head.size() + (at - offset) + 1;
    };
    while (current_length() > static_cast<std::size_t>(row_limit)) {
        std::size_t p = find_space(cut_search_start);
        if (p == 0 || p <= indent_end) {
            p = find_space(indent_end + 1);
            if (p == 0) break;
        }
        // p lies behind the head: a cut inside the indent would not shorten the row.
        output.append(head);
        output.append(row_text.substr(offset, p - head.size()));
        offset += p - head.size();
        head = u"\n" + spaces(entry_width + 9);
    }
    output.append(head);
    output.append(row_text.substr(offset));
    return output;
}

text build_report_table(variable_table& table, int name_width, int entry_width) {
    std::vector<table_row>& rows = table.rows;
    const int number_width = std::max(5, digit_count(rows.size()));
    // Sort keys: column 1 and the right-aligned row number. Folding A to Z to
    // small letters once lets plain code-unit order stand for ignore_case_order.
    std::vector<text> folded_keys(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        fold_procedure_row(rows[r]);
        text& key = folded_keys[r];
        key = rows[r].key + pad_left(decimal_text(static_cast<std::int64_t>(r + 1)), number_width);
        for (char16_t& c : key)
            if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    }
    std::vector<std::uint32_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return folded_keys[a] < folded_keys[b]; });
    folded_keys = std::vector<text>();

    text row_text;
    auto make_row_text = [&](const table_row& row) {
        row_text.assign(u"\n");
        row_text.append(pad_right(row.key, entry_width + 2));
        row_text.append(pad_right(shown_marker(row), 7));
        append_references(row_text, row);
    };
    auto is_short = [&] { return row_text.size() <= static_cast<std::size_t>(row_limit); };
    // The table text is sized exactly first, so the report's largest text is
    // never held twice while it grows.
    text table_text = pad_right(u"Scope", name_width) + pad_right(u"Variable", entry_width - name_width + 2) +
                      u"Type   Referred To in line:";
    std::size_t size = table_text.size();
    for (std::uint32_t r : order) {
        make_row_text(rows[r]);
        size += is_short() ? row_text.size() : wrap_row(row_text, entry_width).size();
    }
    table_text.reserve(size);
    for (std::uint32_t r : order) {
        make_row_text(rows[r]);
        if (is_short()) table_text.append(row_text);
        else table_text.append(wrap_row(row_text, entry_width));
    }
    return table_text;
}

}  // namespace zp
