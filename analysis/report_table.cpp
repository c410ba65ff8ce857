// Folding and sorting the rows of the report table, and wrapping a row text.

#include "analysis/report_table.h"

#include <algorithm>
#include <numeric>


namespace zp {

namespace {

const long long cut_search_start = 77;

// A procedure's own entry (scope and name equal around the backslash) shows
// the scope name, five spaces and only the header line.
void fold_procedure_row(variable_table& table, table_row& row) {
    const text_view key = row_key(table, row);
    const std::size_t first = key.find(u'\\');
    const text_view scope = key.substr(0, first);
    const text_view after = first == text_view::npos ? text_view() : key.substr(first + 1);
    if (trimmed_view(scope) != trimmed_view(after.substr(0, after.find(u'\\')))) return;
    set_row_key(table, row, text(scope) + u"     ");
    keep_first_reference(row);
}

// The rows, numbered from 0, in order of their keys without regard to the
// case of A to Z, ties broken by row number; the table's indexes are released.
std::vector<std::uint32_t> sorted_rows(variable_table& table, int name_width) {
    // Only the rows count from here on; the indexes go first.
    table.interned = interned_texts();
    table.first_row_of_key = key_index();
    table.scope_name_of_label = std::vector<std::uint32_t>();
    table.sorted_references = std::vector<std::vector<int>>();
    chunked_array<table_row>& rows = table.rows;
    const int number_width = std::max(5, static_cast<int>(digit_count(rows.size())));
    // Sort keys: column 1 and the right-aligned row number, held in one text.
    // Keys sort with A to Z folded to small letters and otherwise by code
    // units, a prefix first: folding once lets plain code-unit order do it.
    text keys;
    std::vector<std::size_t> key_starts(rows.size() + 1);
    std::size_t shortest = static_cast<std::size_t>(name_width) + 2;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        key_starts[r] = keys.size();
        keys.append(row_key(table, rows[r]));
        keys.append(pad_left(decimal_text(static_cast<std::int64_t>(r + 1)), number_width));
        shortest = std::min(shortest, keys.size() - key_starts[r]);
    }
    key_starts[rows.size()] = keys.size();
    for (char16_t& c : keys)
        if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    auto key_of = [&](std::size_t r) { return text_view(keys).substr(key_starts[r], key_starts[r + 1] - key_starts[r]); };
    // Every key has a head of the same length (the scope label's, for the
    // keys the passes make), so keys sort by the rank of their head, then by
    // the rest; the heads are few and ranked once.
    std::vector<text_view> heads;
    std::vector<std::uint32_t> head_of(rows.size());
    flat_index head_index;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const text_view head = key_of(r).substr(0, shortest);
        const std::uint32_t hash = text_hash(head);
        std::uint32_t id = flat_find(head_index, hash, [&](std::uint32_t at) { return heads[at - 1] == head; });
        if (id == 0) {
            heads.push_back(head);
            id = static_cast<std::uint32_t>(heads.size());
            flat_insert(head_index, hash, id);
        }
        head_of[r] = id - 1;
    }
    std::vector<std::uint32_t> head_order(heads.size()), head_rank(heads.size());
    std::iota(head_order.begin(), head_order.end(), 0u);
    std::sort(head_order.begin(), head_order.end(), [&](std::uint32_t a, std::uint32_t b) { return heads[a] < heads[b]; });
    for (std::size_t k = 0; k < head_order.size(); ++k) head_rank[head_order[k]] = static_cast<std::uint32_t>(k);
    for (std::uint32_t& head : head_of) head = head_rank[head];
    // The head's rank and the first two characters of the rest, packed in
    // order, settle most comparisons without reading the keys again. A rest
    // may be shorter (a folded row whose scope name holds a backslash is cut
    // there): a missing character packs as 0, and ties go to the whole rest.
    std::vector<std::uint64_t> leading(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const text_view rest = key_of(r).substr(shortest);
        std::uint64_t packed = head_of[r];
        for (std::size_t k = 0; k < 2; ++k) packed = packed << 16 | (k < rest.size() ? rest[k] : 0u);
        leading[r] = packed;
    }
    std::vector<std::uint32_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (leading[a] != leading[b]) return leading[a] < leading[b];
        return key_of(a).substr(shortest) < key_of(b).substr(shortest);
    });
    return order;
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
        head = u"\n" + spaces(entry_width + 9);
    }
    output.append(head);
    output.append(row_text.substr(offset));
    return output;
}

std::vector<std::uint32_t> report_order(variable_table& table, int name_width) {
    for (table_row& row : table.rows) fold_procedure_row(table, row);
    return sorted_rows(table, name_width);
}

}  // namespace zp
