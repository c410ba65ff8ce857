// Finding, creating and extending entries of the variable table.

#include "analysis/variable_table.h"

#include <algorithm>

namespace zp {

text_view marker_text(type_marker marker) {
    switch (marker) {
        case type_marker::procedure: return u"Fn";
        case type_marker::label: return u"Lbl";
        case type_marker::declared: return u"**";
        case type_marker::none: break;
    }
    return u"";
}

text_view row_key(const variable_table& table, const table_row& row) {
    return text_view(table.key_characters).substr(row.key_start, row.key_length);
}

void set_row_key(variable_table& table, table_row& row, text_view key) {
    row.key_start = static_cast<std::uint32_t>(table.key_characters.size());
    row.key_length = static_cast<std::uint32_t>(key.size());
    table.key_characters.append(key);
}

namespace {

std::uint32_t lowered_hash(text_view t) {
    std::uint32_t hash = 2166136261u;
    for (char16_t c : t) hash = (hash ^ lower_character(c)) * 16777619u;
    return hash;
}

std::uint32_t pair_hash(std::uint32_t scope_id, std::uint32_t name_id) {
    std::uint64_t mixed = (std::uint64_t(scope_id) << 32 | name_id) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::uint32_t>(mixed >> 32);
}

std::uint32_t find_interned(const interned_texts& interned, text_view t, std::uint32_t hash) {
    return flat_find(interned.index, hash, [&](std::uint32_t id) { return lowers_to(t, interned.texts[id - 1]); });
}

// The key's scope label and name.
std::pair<text_view, text_view> key_parts(const variable_table& table, text_view key) {
    const std::size_t split = std::min(key.size(), static_cast<std::size_t>(table.scope_label_width));
    return {key.substr(0, split), key.substr(split)};
}

void note_scope_name(variable_table& table, text_view key, int row) {
    const text scope_name = row_scope_name(key);
    if (scope_name.empty()) {
        if (row >= 6 && table.first_unnamed_scope_row_from_6 == 0) table.first_unnamed_scope_row_from_6 = row;
        return;
    }
    const std::uint32_t id = intern(table, scope_name);
    int& first = table.interned.first_row_with_scope_name[id - 1];
    if (first == 0) first = row;
}

std::uint32_t new_cell(variable_table& table, int line_number) {
    table.reference_cells.push_back(reference_cell{line_number, 0});
    return static_cast<std::uint32_t>(table.reference_cells.size());
}

void append_entry(variable_table& table, text_view key, type_marker marker, int line_number) {
    const auto [scope, name] = key_parts(table, key);
    const std::uint32_t scope_id = intern(table, scope), name_id = intern(table, name);
    const bool is_new_key = !is_entry(table, find_entry_by_ids(table, scope_id, name_id));
    const int row = static_cast<int>(table.rows.size()) + 1;
    note_scope_name(table, key, row);
    table_row entry;
    set_row_key(table, entry, key);
    entry.first_cell = entry.last_cell = new_cell(table, line_number);
    entry.reference_count = 1;
    entry.references_length = static_cast<std::uint32_t>(decimal_text(line_number).size());
    entry.scope_id = scope_id;
    entry.name_id = name_id;
    entry.marker = marker;
    table.rows.push_back(entry);
    // The first row with a key stays the one found.
    if (is_new_key) flat_insert(table.first_row_of_key, pair_hash(scope_id, name_id), static_cast<std::uint32_t>(row));
}

// The row's line numbers in ascending order, made when a line first arrives
// below an earlier one; until then the recorded order is ascending.
std::vector<int>& sorted_references_of(variable_table& table, table_row& row) {
    if (row.sorted_list == 0) {
        std::vector<int> lines;
        lines.reserve(row.reference_count);
        for_each_reference(table, row, [&](int line) { lines.push_back(line); });
        table.sorted_references.push_back(std::move(lines));
        row.sorted_list = static_cast<std::uint32_t>(table.sorted_references.size());
    }
    return table.sorted_references[row.sorted_list - 1];
}

}  // namespace

std::uint32_t interned_id(const variable_table& table, text_view t) {
    return find_interned(table.interned, t, lowered_hash(t));
}

std::uint32_t intern(variable_table& table, text_view t) {
    interned_texts& interned = table.interned;
    const std::uint32_t hash = lowered_hash(t);
    std::uint32_t id = find_interned(interned, t, hash);
    if (id != 0) return id;
    interned.texts.push_back(lower(t));
    interned.first_row_with_scope_name.push_back(0);
    id = static_cast<std::uint32_t>(interned.texts.size());
    flat_insert(interned.index, hash, id);
    return id;
}

int find_entry_by_ids(const variable_table& table, std::uint32_t scope_id, std::uint32_t name_id) {
    auto same = [&](std::uint32_t row) {
        const table_row& entry = table.rows[row - 1];
        return entry.scope_id == scope_id && entry.name_id == name_id;
    };
    const std::uint32_t row = scope_id && name_id ? flat_find(table.first_row_of_key, pair_hash(scope_id, name_id), same) : 0;
    return row != 0 ? static_cast<int>(row) : static_cast<int>(table.rows.size()) + 1;
}

int find_entry(const variable_table& table, text_view key) {
    const auto [scope, name] = key_parts(table, key);
    return find_entry_by_ids(table, interned_id(table, scope), interned_id(table, name));
}

bool is_entry(const variable_table& table, int row) {
    return row >= 1 && static_cast<std::size_t>(row) <= table.rows.size();
}

text row_scope_name(text_view key) { return remove_all(lower(field(trim(key), 1, u" ")), u"\\"); }

int create_entry(variable_table& table, int row, text_view key, type_marker marker, int line_number) {
    (void)row;  // always the first free row: entries are only ever appended
    append_entry(table, key, marker, line_number);
    return length(key);
}

void add_reference(variable_table& table, int row, int line_number, type_marker marker) {
    table_row& entry = table.rows[static_cast<std::size_t>(row) - 1];
    const int last_line = table.reference_cells[entry.last_cell - 1].line;
    // Lines mostly arrive in ascending order: a line behind the last one is new.
    bool listed = line_number == last_line;
    if (!listed && (line_number < last_line || entry.sorted_list != 0)) {
        std::vector<int>& sorted = sorted_references_of(table, entry);
        auto at = std::lower_bound(sorted.begin(), sorted.end(), line_number);
        listed = at != sorted.end() && *at == line_number;
        if (!listed) sorted.insert(at, line_number);
    }
    if (!listed) {
        const std::uint32_t cell = new_cell(table, line_number);
        table.reference_cells[entry.last_cell - 1].next = cell;
        entry.last_cell = cell;
        ++entry.reference_count;
        entry.references_length += static_cast<std::uint32_t>(decimal_text(line_number).size()) + 1;
    }
    if (entry.marker == type_marker::none) entry.marker = marker;
}

int register_procedure(variable_table& table, text_view header, text_view scope, int line_number) {
    (void)header;
    const text key = text(scope) + u"\\ " + trim(scope);
    append_entry(table, key, type_marker::procedure, line_number);
    return length(key);
}

bool is_procedure_name(const variable_table& table, std::uint32_t word_id) {
    if (word_id == 0) return false;
    const int first = table.interned.first_row_with_scope_name[word_id - 1];
    if (first == 0) return false;
    const int first_free = static_cast<int>(table.rows.size()) + 1;
    const int stop = table.first_unnamed_scope_row_from_6 != 0 ? table.first_unnamed_scope_row_from_6 : std::max(6, first_free);
    return first < stop;
}

void keep_first_reference(variable_table& table, table_row& row) {
    table.reference_cells[row.first_cell - 1].next = 0;
    row.last_cell = row.first_cell;
    row.reference_count = 1;
    row.references_length = static_cast<std::uint32_t>(decimal_text(table.reference_cells[row.first_cell - 1].line).size());
}

void append_references(text& out, const variable_table& table, const table_row& row) {
    bool first = true;
    for_each_reference(table, row, [&](int line) {
        if (!first) out.push_back(u' ');
        out.append(decimal_text(line));
        first = false;
    });
}

text references_text(const variable_table& table, const table_row& row) {
    text out;
    append_references(out, table, row);
    return out;
}

}  // namespace zp
