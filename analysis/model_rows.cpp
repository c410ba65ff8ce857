// From the variable table to the model's rows: scopes told apart, names and
// markers as the report shows them, and every counted word given to its row.

#include "analysis/model_rows.h"

#include <algorithm>

#include "analysis/report_table.h"

namespace zp {

namespace {

shown_marker marker_shown(text_view key, type_marker marker) {
    switch (marker) {
        case type_marker::declared: return shown_marker::none;
        case type_marker::procedure: return shown_marker::procedure;
        case type_marker::label: return shown_marker::label;
        case type_marker::none: break;
    }
    return key.substr(0, 7) == u" Global" ? shown_marker::none : shown_marker::undeclared;
}

// The counted words of each row (numbered from 1), in source order, once each.
std::vector<std::uint32_t> words_by_row(variable_table& table, std::vector<counted_word>& sorted) {
    std::vector<std::uint32_t> first(table.rows.size() + 2, 0);
    table.counted_words.for_each([&](const counted_word& word) { ++first[word.row + 1]; });
    for (std::size_t r = 1; r < first.size(); ++r) first[r] += first[r - 1];
    sorted.resize(table.counted_words.size());
    std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
    table.counted_words.for_each([&](const counted_word& word) { sorted[next[word.row]++] = word; });
    table.counted_words.clear();
    return first;
}

}  // namespace

void add_report_rows(xref_model& model, variable_table& table) {
    const auto width = static_cast<std::size_t>(model.name_width);
    const text global_scope = pad_right(u" Global", model.name_width), main_scope = pad_right(u"!", model.name_width);
    // Keys are never overwritten in place, so the scope part of each row's
    // first key outlives the folding.
    std::vector<std::uint32_t> original_key_start(table.rows.size());
    for (std::size_t r = 0; r < table.rows.size(); ++r) original_key_start[r] = table.rows[r].key_start;
    std::vector<counted_word> words;
    const std::vector<std::uint32_t> first_word = words_by_row(table, words);

    const std::vector<std::uint32_t> order = report_order(table, model.name_width);
    // The rows' texts are the keys' characters, taken over whole.
    const auto base = static_cast<std::uint32_t>(model.characters.size());
    if (base == 0) model.characters.swap(table.key_characters);
    else model.characters.append(table.key_characters);
    const text_view characters = model.characters;
    // One pass over the cells puts each row's lines in their place.
    std::vector<std::uint32_t> next_line(table.rows.size());
    const std::size_t first_row_line = model.lines.size();
    std::size_t line_total = first_row_line;
    for (std::uint32_t r : order) {
        next_line[r] = static_cast<std::uint32_t>(line_total);
        line_total += table.rows[r].reference_count;
    }
    model.lines.resize(line_total);
    table.reference_cells.for_each([&](const reference_cell& cell) {
        const std::uint32_t r = cell.row - 1;
        if (!table.rows[r].only_first_reference) model.lines[next_line[r]++] = cell.line;
    });
    std::size_t row_line = first_row_line;
    model.rows.reserve(model.rows.size() + order.size());
    for (std::uint32_t r : order) {
        const table_row& entry = table.rows[r];
        const std::uint32_t key_start = base + entry.key_start;
        const text_view key = characters.substr(key_start, entry.key_length);
        const text_view scope_part = characters.substr(base + original_key_start[r], width);
        xref_row row{};
        row.marker = marker_shown(key, entry.marker);
        if (scope_part == global_scope) {
            row.scope = scope_kind::global;
        } else if (scope_part == main_scope) {
            row.scope = scope_kind::main_level;
        } else {
            row.scope = scope_kind::procedure;
            // A procedure's own row shows its scope up to a backslash in it.
            const bool folded = !key.empty() && key.back() == u' ';
            const text_view shown = folded ? scope_part.substr(0, scope_part.find(u'\\')) : scope_part;
            row.scope_name_start = base + original_key_start[r];
            row.scope_name_length = static_cast<std::uint32_t>(shown.find_last_not_of(u' ') + 1);
        }
        // A folded row's key ends in spaces; every other key ends in its name.
        if (key.empty() || key.back() != u' ') {
            const std::size_t name_offset = std::min(key.size(), width + 2);
            row.name_start = key_start + static_cast<std::uint32_t>(name_offset);
            row.name_length = static_cast<std::uint32_t>(key.size() - name_offset);
        }
        row.first_line = static_cast<std::uint32_t>(row_line);
        row.line_count = entry.reference_count;
        if (entry.only_first_reference) model.lines[row_line] = entry.first_line;
        row_line += entry.reference_count;

        row.first_position = static_cast<std::uint32_t>(model.positions.size());
        auto begin = words.begin() + first_word[r + 1], end = words.begin() + first_word[r + 2];
        auto before = [](const counted_word& a, const counted_word& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        };
        if (!std::is_sorted(begin, end, before)) std::sort(begin, end, before);
        for (auto word = begin; word != end; ++word) {
            // A declaration outside the procedures is scanned by two passes.
            if (word != begin && word->line == (word - 1)->line && word->column == (word - 1)->column) continue;
            model.positions.push_back(word_position{word->line, word->column, word->length});
        }
        row.position_count = static_cast<std::uint32_t>(model.positions.size()) - row.first_position;
        model.rows.push_back(row);
    }
}

}  // namespace zp
