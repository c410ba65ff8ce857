// Finding, creating and extending entries of the variable table.

#include "analysis/variable_table.h"

#include <algorithm>

namespace zp {

namespace {

void note_scope_name(variable_table& table, text scope_name, int row) {
    if (scope_name.empty()) {
        if (row >= 6 && table.first_unnamed_scope_row_from_6 == 0) table.first_unnamed_scope_row_from_6 = row;
        return;
    }
    const std::uint32_t hash = text_hash(scope_name);
    auto same = [&](std::uint32_t at) { return table.scope_names[at - 1] == scope_name; };
    if (flat_find(table.scope_name_index, hash, same) != 0) return;
    table.scope_names.push_back(std::move(scope_name));
    table.scope_name_first_row.push_back(row);
    flat_insert(table.scope_name_index, hash, static_cast<std::uint32_t>(table.scope_names.size()));
}

void append_entry(variable_table& table, text key, text marker, int line_number) {
    const text lowered = lower(key);
    const std::uint32_t hash = text_hash(lowered);
    const bool is_new_key = !is_entry(table, find_lowered_entry(table, lowered, hash));
    const int row = static_cast<int>(table.rows.size()) + 1;
    note_scope_name(table, row_scope_name(key), row);
    table.rows.push_back(table_row{std::move(key), std::move(marker), {line_number}, {}});
    // The first row with a key stays the one found.
    if (is_new_key) flat_insert(table.first_row_of_key, hash, static_cast<std::uint32_t>(row));
}

bool is_listed(const table_row& row, int line_number) {
    const std::vector<int>& ascending = row.sorted_references.empty() ? row.references : row.sorted_references;
    return std::binary_search(ascending.begin(), ascending.end(), line_number);
}

}  // namespace

int find_lowered_entry(const variable_table& table, text_view lowered_key, std::uint32_t hash) {
    auto same = [&](std::uint32_t row) { return lowers_to(table.rows[row - 1].key, lowered_key); };
    std::uint32_t row = flat_find(table.first_row_of_key, hash, same);
    return row != 0 ? static_cast<int>(row) : static_cast<int>(table.rows.size()) + 1;
}

int find_entry(const variable_table& table, text_view key) {
    text lowered = lower(key);
    return find_lowered_entry(table, lowered, text_hash(lowered));
}

bool is_entry(const variable_table& table, int row) {
    return row >= 1 && static_cast<std::size_t>(row) <= table.rows.size();
}

text row_scope_name(text_view key) { return remove_all(lower(field(trim(key), 1, u" ")), u"\\"); }

int create_entry(variable_table& table, int row, text_view key, text_view marker, int line_number) {
    (void)row;  // always the first free row: entries are only ever appended
    append_entry(table, text(key), text(marker), line_number);
    return length(key);
}

void add_reference(variable_table& table, int row, int line_number, text_view marker) {
    table_row& entry = table.rows[static_cast<std::size_t>(row) - 1];
    if (!is_listed(entry, line_number)) {
        bool ascending = entry.sorted_references.empty();
        if (ascending && !entry.references.empty() && line_number < entry.references.back())
            entry.sorted_references = entry.references;
        if (!entry.sorted_references.empty()) {
            auto& sorted = entry.sorted_references;
            sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), line_number), line_number);
        }
        entry.references.push_back(line_number);
    }
    if (entry.marker.empty()) entry.marker = text(marker);
}

int register_procedure(variable_table& table, text_view header, text_view scope, int line_number) {
    (void)header;
    text key = text(scope) + u"\\ " + trim(scope);
    int key_length = length(key);
    append_entry(table, std::move(key), u"Fn", line_number);
    return key_length;
}

bool is_procedure_name(const variable_table& table, const text& lowered_word) {
    auto same = [&](std::uint32_t at) { return table.scope_names[at - 1] == lowered_word; };
    std::uint32_t found = flat_find(table.scope_name_index, text_hash(lowered_word), same);
    if (found == 0) return false;
    int first_free = static_cast<int>(table.rows.size()) + 1;
    int stop = table.first_unnamed_scope_row_from_6 != 0 ? table.first_unnamed_scope_row_from_6 : std::max(6, first_free);
    return table.scope_name_first_row[found - 1] < stop;
}

void append_references(text& out, const table_row& row) {
    for (std::size_t k = 0; k < row.references.size(); ++k) {
        if (k > 0) out.push_back(u' ');
        out.append(decimal_text(row.references[k]));
    }
}

text references_text(const table_row& row) {
    text out;
    append_references(out, row);
    return out;
}

}  // namespace zp
