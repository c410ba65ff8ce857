// Finding, creating and extending entries of the variable table.

#include "analysis/variable_table.h"

#include <algorithm>

namespace zp {

// Views the shared key characters, so read it before another key is appended, which may move them.
text_view row_key(const variable_table& table, const table_row& row) {
    return text_view(table.key_characters).substr(row.key_start, row.key_length);
}

// Keys lie end to end in one buffer, and the row holds only offset and length. Giving a row a
// second key leaves the characters of the first in the buffer.
void set_row_key(variable_table& table, table_row& row, text_view key) {
    row.key_start = static_cast<std::uint32_t>(table.key_characters.size());
    row.key_length = static_cast<std::uint32_t>(key.size());
    table.key_characters.append(key);
}

std::uint32_t lowered_hash(text_view t) {
    std::uint32_t hash = lowered_hash_start;
    for (char16_t c : t) hash = lowered_hash_step(hash, c);
    return hash;
}

// Ids count from 1 and an entry stores only where its text ends; the start is the end of the entry
// before. With "ab" and "cde" the ends are 2 and 5, so id 2 starts at 2 and has length 3. Id 0
// must not be passed.
text_view interned_text(const interned_texts& interned, std::uint32_t id) {
    const std::uint32_t start = id >= 2 ? interned.entries[id - 2].end : 0;
    return text_view(interned.characters).substr(start, interned.entries[id - 1].end - start);
}

namespace {

// Both ids are packed into one 64-bit number. The bits are taken from above the low 32 of the
// product, where both ids have had an effect. The mask is the slot count less one, which works
// because that count is a power of two.
std::size_t key_slot(std::uint32_t scope_id, std::uint32_t name_id, std::size_t mask) {
    return static_cast<std::size_t>(((std::uint64_t(scope_id) << 32 | name_id) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

// Returns 0 when the pair is absent, as rows count from 1. A free slot has name id 0, which no
// interned text gets, and the probe ends there; the load limit in insert_key guarantees that one
// exists.
std::uint32_t find_key(const key_index& index, std::uint32_t scope_id, std::uint32_t name_id) {
    if (index.slots.empty()) return 0;
    const std::size_t mask = index.slots.size() - 1;
    for (std::size_t at = key_slot(scope_id, name_id, mask); index.slots[at].name_id != 0; at = (at + 1) & mask)
        if (index.slots[at].name_id == name_id && index.slots[at].scope_id == scope_id) return index.slots[at].row;
    return 0;
}

// Does not look for an equal pair, so the caller must know that the pair is new. With 64 slots, 48
// pairs fit; the 49th gives 196 > 192 and doubles the slots.
void insert_key(key_index& index, std::uint32_t scope_id, std::uint32_t name_id, std::uint32_t row) {
    // At most three slots in four are used, so probes stay short.
    if ((index.used + 1) * 4 > index.slots.size() * 3) {
        std::vector<key_index::slot> old = std::move(index.slots);
        index.slots.assign(old.empty() ? 64 : old.size() * 2, key_index::slot{0, 0, 0});
        // The calls below count each pair again, and since the slots have doubled none of them
        // grows the index a second time.
        index.used = 0;
        for (const key_index::slot& s : old)
            if (s.name_id != 0) insert_key(index, s.scope_id, s.name_id, s.row);
    }
    // Taken after any growth, because the slot count may just have changed.
    const std::size_t mask = index.slots.size() - 1;
    std::size_t at = key_slot(scope_id, name_id, mask);
    while (index.slots[at].name_id != 0) at = (at + 1) & mask;
    index.slots[at] = key_index::slot{scope_id, name_id, row};
    ++index.used;
}

// The stored texts are lowered and `t` may be in any case, so the hash has to be the one
// lowered_hash gives.
std::uint32_t find_interned(const interned_texts& interned, text_view t, std::uint32_t hash) {
    return flat_find(interned.index, hash, [&](std::uint32_t id) { return lowers_to(t, interned_text(interned, id)); });
}

// The key's scope label and name.
std::pair<text_view, text_view> key_parts(const variable_table& table, text_view key) {
    // A key shorter than the label width becomes all label with an empty name; without the limit
    // the second substr would start past the end.
    const std::size_t split = std::min(key.size(), static_cast<std::size_t>(table.scope_label_width));
    return {key.substr(0, split), key.substr(split)};
}

// The row scope name of a key depends on its scope label alone (the label
// ends in a space, so the key's first word ends inside it): worked out once per label.
std::uint32_t scope_name_id(variable_table& table, std::uint32_t label_id, text_view key) {
    if (table.scope_name_of_label.size() < label_id) table.scope_name_of_label.resize(table.interned.entries.size(), 0);
    std::uint32_t& known = table.scope_name_of_label[label_id - 1];
    // The cache holds the id plus one: 0 is not worked out yet, 1 is an empty scope name. The
    // caller therefore gets 0 for an empty name.
    if (known == 0) {
        const text scope_name = row_scope_name(key);
        known = scope_name.empty() ? 1 : intern(table, scope_name) + 1;
    }
    return known - 1;
}

// Rows are noted in ascending order as they are appended, so keeping the first value seen keeps
// the lowest row. is_procedure_name relies on both of the values recorded here.
void note_scope_name(variable_table& table, std::uint32_t label_id, text_view key, int row) {
    const std::uint32_t id = scope_name_id(table, label_id, key);
    if (id == 0) {
        if (row >= 6 && table.first_unnamed_scope_row_from_6 == 0) table.first_unnamed_scope_row_from_6 = row;
        return;
    }
    int& first = table.interned.entries[id - 1].first_row_with_scope_name;
    if (first == 0) first = row;
}

// Always adds a row, even when the key already has one; such a duplicate stays out of the key
// index.
void append_entry(variable_table& table, text_view key, type_marker marker, int line_number) {
    const auto [scope, name] = key_parts(table, key);
    const std::uint32_t scope_id = intern(table, scope), name_id = intern(table, name);
    const bool is_new_key = !is_entry(table, find_entry_by_ids(table, scope_id, name_id));
    const int row = static_cast<int>(table.rows.size()) + 1;
    note_scope_name(table, scope_id, key, row);
    table_row entry;
    set_row_key(table, entry, key);
    // Read before the push, so it is the index of the cell added next.
    entry.first_cell = static_cast<std::uint32_t>(table.reference_cells.size());
    table.reference_cells.push_back(reference_cell{static_cast<std::uint32_t>(row), line_number});
    entry.first_line = entry.last_line = line_number;
    entry.reference_count = 1;
    entry.references_length = digit_count(line_number);
    entry.scope_id = scope_id;
    entry.name_id = name_id;
    entry.marker = marker;
    table.rows.push_back(entry);
    // The first row with a key stays the one found.
    if (is_new_key) insert_key(table.first_row_of_key, scope_id, name_id, static_cast<std::uint32_t>(row));
}

// The row's line numbers in ascending order, made when a line first arrives
// below an earlier one; until then the recorded order is ascending.
std::vector<int>& sorted_references_of(variable_table& table, std::uint32_t row_number) {
    // sorted_list is the list's position counted from 1, with 0 for a row that has no list yet.
    table_row& row = table.rows[row_number - 1];
    if (row.sorted_list == 0) {
        std::vector<int> lines;
        lines.reserve(row.reference_count);
        for_each_reference(table, row_number, [&](int line) { lines.push_back(line); });
        table.sorted_references.push_back(std::move(lines));
        row.sorted_list = static_cast<std::uint32_t>(table.sorted_references.size());
    }
    return table.sorted_references[row.sorted_list - 1];
}

}  // namespace

std::uint32_t intern(variable_table& table, text_view t) { return intern_hashed(table, t, lowered_hash(t)); }

// `hash` must be lowered_hash(t). Spellings that differ only in case share one id, and the
// characters are stored lowered.
std::uint32_t intern_hashed(variable_table& table, text_view t, std::uint32_t hash) {
    interned_texts& interned = table.interned;
    std::uint32_t id = find_interned(interned, t, hash);
    if (id != 0) return id;
    append_lower(interned.characters, t);
    interned.entries.push_back(interned_entry{static_cast<std::uint32_t>(interned.characters.size())});
    id = static_cast<std::uint32_t>(interned.entries.size());
    flat_insert(interned.index, hash, id);
    return id;
}

void prefetch_interned(const variable_table& table, std::uint32_t hash) {
    const std::vector<flat_index::slot>& slots = table.interned.index.slots;
    if (!slots.empty()) __builtin_prefetch(&slots[hash & (slots.size() - 1)]);
}

// Only a hint to the processor: it fetches the slot where find_key will start probing for the same
// pair and changes no result.
void prefetch_entry(const variable_table& table, std::uint32_t scope_id, std::uint32_t name_id) {
    const std::vector<key_index::slot>& slots = table.first_row_of_key.slots;
    if (!slots.empty()) __builtin_prefetch(&slots[key_slot(scope_id, name_id, slots.size() - 1)]);
}

// An id of 0 stands for a text without an id and finds nothing. A failed search gives the row
// after the last, so with 3 rows it returns 4, which is_entry rejects.
int find_entry_by_ids(const variable_table& table, std::uint32_t scope_id, std::uint32_t name_id) {
    const std::uint32_t row = scope_id && name_id ? find_key(table.first_row_of_key, scope_id, name_id) : 0;
    return row != 0 ? static_cast<int>(row) : static_cast<int>(table.rows.size()) + 1;
}

bool is_entry(const variable_table& table, int row) {
    return row >= 1 && static_cast<std::size_t>(row) <= table.rows.size();
}

text row_scope_name(text_view key) { return remove_all(lower(field(trim(key), 1, u" ")), u"\\"); }

// Returns the length of the key, not the row number; the new row is the last one.
int create_entry(variable_table& table, text_view key, type_marker marker, int line_number) {
    append_entry(table, key, marker, line_number);
    return length(key);
}

// `row` must be an existing entry. A line already listed adds no reference, but it can still
// supply the marker.
void add_reference(variable_table& table, int row, int line_number, type_marker marker) {
    table_row& entry = table.rows[static_cast<std::size_t>(row) - 1];
    // Lines mostly arrive in ascending order: a line behind the last one is new.
    bool listed = line_number == entry.last_line;
    // last_line is the line added last, not the highest. After 5, 9, 7 it is 7, and a second 9 is
    // above it yet already listed, so once a sorted list exists every line other than last_line is
    // looked up there.
    if (!listed && (line_number < entry.last_line || entry.sorted_list != 0)) {
        std::vector<int>& sorted = sorted_references_of(table, static_cast<std::uint32_t>(row));
        auto at = std::lower_bound(sorted.begin(), sorted.end(), line_number);
        listed = at != sorted.end() && *at == line_number;
        // The list was built from the cells recorded so far, and the cell for this line is pushed
        // only below, so the line has to be inserted here as well.
        if (!listed) sorted.insert(at, line_number);
    }
    if (!listed) {
        table.reference_cells.push_back(reference_cell{static_cast<std::uint32_t>(row), line_number});
        entry.last_line = line_number;
        ++entry.reference_count;
        // The extra one is the blank between numbers: 9 and then 12 give 1 + 3 = 4, the length of
        // "9 12".
        entry.references_length += digit_count(line_number) + 1;
    }
    // The first marker other than none stays; later ones are ignored.
    if (entry.marker == type_marker::none) entry.marker = marker;
}

int register_procedure(variable_table& table, text_view scope, int line_number) {
    const text key = text(scope) + u"\\ " + trim(scope);
    append_entry(table, key, type_marker::procedure, line_number);
    return length(key);
}

// Answers from two recorded row numbers instead of walking the rows. If the first unnamed row is
// 8, a name first met in row 7 is a procedure and one first met in row 9 is not. The row's marker
// plays no part.
bool is_procedure_name(const variable_table& table, std::uint32_t word_id) {
    // The walk always passes rows 1 to 5, whatever they hold, and stops at
    // the first row from 6 on whose row scope name is empty: a free row, or
    // the row of a procedure registered with an empty name. Reports have
    // always been made so; a name first met beyond such a row is no procedure.
    if (word_id == 0) return false;
    const int first = table.interned.entries[word_id - 1].first_row_with_scope_name;
    if (first == 0) return false;
    return table.first_unnamed_scope_row_from_6 == 0 || first < table.first_unnamed_scope_row_from_6;
}

// The cells already recorded stay in the table; count and length are set to fit the first line
// alone, so a first line of 120 gives length 3.
void keep_first_reference(table_row& row) {
    row.only_first_reference = true;
    row.reference_count = 1;
    row.references_length = digit_count(row.first_line);
}

// `row` must be the element inside table.rows and not a copy, because its number is worked out
// from its address.
text references_text(const variable_table& table, const table_row& row) {
    text out;
    bool first = true;
    for_each_reference(table, static_cast<std::uint32_t>(table.rows.index_of(&row) + 1), [&](int line) {
        if (!first) out.push_back(u' ');
        out.append(decimal_text(line));
        first = false;
    });
    return out;
}

}  // namespace zp
