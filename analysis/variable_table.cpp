// Finding, creating and extending entries of the variable table.

#include "analysis/variable_table.h"

#include <algorithm>

namespace zp {

std::uint32_t lowered_key_hash(text_view lowered_key) {
    std::uint32_t hash = 2166136261u;
    for (char16_t c : lowered_key) hash = (hash ^ c) * 16777619u;
    return hash;
}

namespace {

std::size_t slot_of(const key_index& index, std::uint32_t hash) { return hash & (index.slots.size() - 1); }

void insert_row(key_index& index, const std::vector<table_row>& rows, std::uint32_t row) {
    std::size_t slot = slot_of(index, rows[row - 1].key_hash);
    while (index.slots[slot] != 0) slot = (slot + 1) & (index.slots.size() - 1);
    index.slots[slot] = row;
    ++index.used;
}

void grow(key_index& index, const std::vector<table_row>& rows) {
    std::vector<std::uint32_t> old = std::move(index.slots);
    index.slots.assign(old.empty() ? 64 : old.size() * 2, 0);
    index.used = 0;
    for (std::uint32_t row : old)
        if (row != 0) insert_row(index, rows, row);
}

void append_entry(variable_table& table, text key, text marker, int line_number) {
    const text lowered = lower(key);
    const std::uint32_t hash = lowered_key_hash(lowered);
    const bool is_new_key = !is_entry(table, find_lowered_entry(table, lowered, hash));
    int row = static_cast<int>(table.rows.size()) + 1;
    text scope_name = row_scope_name(key);
    if (!scope_name.empty()) table.first_row_of_scope_name.emplace(std::move(scope_name), row);
    else if (row >= 6 && table.first_unnamed_scope_row_from_6 == 0) table.first_unnamed_scope_row_from_6 = row;
    table.rows.push_back(table_row{std::move(key), std::move(marker), {line_number}, {}, hash});
    if (!is_new_key) return;  // the first row with this key stays the one found
    if ((table.first_row_of_key.used + 1) * 2 > table.first_row_of_key.slots.size()) grow(table.first_row_of_key, table.rows);
    insert_row(table.first_row_of_key, table.rows, static_cast<std::uint32_t>(row));
}

bool is_listed(const table_row& row, int line_number) {
    const std::vector<int>& ascending = row.sorted_references.empty() ? row.references : row.sorted_references;
    return std::binary_search(ascending.begin(), ascending.end(), line_number);
}

}  // namespace

int find_lowered_entry(const variable_table& table, text_view lowered_key, std::uint32_t hash) {
    const key_index& index = table.first_row_of_key;
    if (!index.slots.empty()) {
        for (std::size_t slot = slot_of(index, hash); index.slots[slot] != 0; slot = (slot + 1) & (index.slots.size() - 1)) {
            const table_row& row = table.rows[index.slots[slot] - 1];
            if (row.key_hash == hash && lowers_to(row.key, lowered_key)) return static_cast<int>(index.slots[slot]);
        }
    }
    return static_cast<int>(table.rows.size()) + 1;
}

int find_entry(const variable_table& table, text_view key) {
    text lowered = lower(key);
    return find_lowered_entry(table, lowered, lowered_key_hash(lowered));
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
    auto found = table.first_row_of_scope_name.find(lowered_word);
    if (found == table.first_row_of_scope_name.end()) return false;
    int first_free = static_cast<int>(table.rows.size()) + 1;
    int stop = table.first_unnamed_scope_row_from_6 != 0 ? table.first_unnamed_scope_row_from_6 : std::max(6, first_free);
    return found->second < stop;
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
