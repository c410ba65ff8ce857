// Finding, creating and extending entries of the variable table.

#include "analysis/variable_table.h"

#include <algorithm>

namespace zp {

int find_entry(const variable_table& table, text_view key) {
    auto found = table.first_row_of_key.find(lower(key));
    return found != table.first_row_of_key.end() ? found->second : static_cast<int>(table.rows.size()) + 1;
}

bool is_entry(const variable_table& table, int row) {
    return row >= 1 && static_cast<std::size_t>(row) <= table.rows.size();
}

text row_scope_name(text_view key) { return remove_all(lower(field(trim(key), 1, u" ")), u"\\"); }

namespace {

void append_entry(variable_table& table, text key, text marker, int line_number) {
    int row = static_cast<int>(table.rows.size()) + 1;
    table.first_row_of_key.emplace(lower(key), row);
    text scope_name = row_scope_name(key);
    if (!scope_name.empty()) table.first_row_of_scope_name.emplace(std::move(scope_name), row);
    else if (row >= 6 && table.first_unnamed_scope_row_from_6 == 0) table.first_unnamed_scope_row_from_6 = row;
    table.rows.push_back(table_row{std::move(key), std::move(marker), {line_number}, {}});
}

bool is_listed(const table_row& row, int line_number) {
    const std::vector<int>& ascending = row.sorted_references.empty() ? row.references : row.sorted_references;
    return std::binary_search(ascending.begin(), ascending.end(), line_number);
}

}  // namespace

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

bool is_procedure_name(const variable_table& table, text_view lowered_word) {
    auto found = table.first_row_of_scope_name.find(text(lowered_word));
    if (found == table.first_row_of_scope_name.end()) return false;
    int first_free = static_cast<int>(table.rows.size()) + 1;
    int stop = table.first_unnamed_scope_row_from_6 != 0 ? table.first_unnamed_scope_row_from_6 : std::max(6, first_free);
    return found->second < stop;
}

text references_text(const table_row& row) {
    text out;
    for (std::size_t k = 0; k < row.references.size(); ++k) {
        if (k > 0) out.push_back(u' ');
        out.append(decimal_text(row.references[k]));
    }
    return out;
}

}  // namespace zp
