// Folding, sorting and laying out the rows of the report. Keys sort by
// their text with A to Z folded to small letters and a right-aligned entry
// number after them, a prefix first. Every key begins with a head as long
// as a scope label, and heads and names are few next to the rows: both are
// ranked once, and rows sort by their two ranks; only where one name
// begins another does the entry number after the shorter decide, and the
// texts are compared.

#include "analysis/report_rows.h"

#include <algorithm>
#include <numeric>

#include "analysis/parallel_work.h"
#include "analysis/text_ids.h"

namespace zp {

namespace {

text fold_letters(text_view t) {
    text out(t);
    for (char16_t& c : out) c = fold_ascii(c);
    return out;
}

// Ranks of texts: equal texts share a rank; `prefix_end[r]` is the last
// rank whose text begins with the text of rank r.
struct text_ranks {
    std::vector<text> texts;  // in rank order, each once
    std::vector<std::uint32_t> prefix_end;
};

// Ranks `texts` (which it takes); gives each input's rank.
std::vector<std::uint32_t> rank_texts(std::vector<text>& inputs, text_ranks& ranks) {
    // The first four units of each text, packed in order, settle most comparisons.
    std::vector<std::uint64_t> leading(inputs.size());
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        std::uint64_t packed = 0;
        for (std::size_t u = 0; u < 4; ++u) packed = packed << 16 | (u < inputs[k].size() ? inputs[k][u] : 0u);
        leading[k] = packed;
    }
    std::vector<std::uint32_t> order(inputs.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return leading[a] != leading[b] ? leading[a] < leading[b] : inputs[a] < inputs[b];
    });
    std::vector<std::uint32_t> rank_of(inputs.size());
    for (std::uint32_t k : order) {
        if (ranks.texts.empty() || ranks.texts.back() != inputs[k]) ranks.texts.push_back(std::move(inputs[k]));
        rank_of[k] = static_cast<std::uint32_t>(ranks.texts.size() - 1);
    }
    // The texts that begin with one follow it in a run; the runs nest.
    const auto count = static_cast<std::uint32_t>(ranks.texts.size());
    ranks.prefix_end.assign(count, 0);
    std::vector<std::uint32_t> open;
    for (std::uint32_t r = 0; r < count; ++r) {
        while (!open.empty() && !ranks.texts[r].starts_with(ranks.texts[open.back()])) {
            ranks.prefix_end[open.back()] = r - 1;
            open.pop_back();
        }
        open.push_back(r);
    }
    for (std::uint32_t r : open) ranks.prefix_end[r] = count - 1;
    return rank_of;
}

struct report_layout {
    resolved_table& table;
    std::size_t width;
    int threads;
    std::vector<bool> folded;               // entry -> folded
    std::vector<std::uint32_t> scope_start; // written label -> its scope part in the model's characters

    text_view scope_part(std::uint32_t label) const { return text_view(table.labels[label].label).substr(0, width); }
    text_view name_of(const table_entry& entry) const { return text_view(table.names).substr(entry.name_start, entry.name_length); }

    // The key as the table made it, and as folded.
    text key_of(const table_entry& entry) const { return table.labels[entry.written_label].label + text(name_of(entry)); }
    static text folded_key(text_view key) {
        const std::size_t first = key.find(u'\\');
        return text(key.substr(0, first)) + u"     ";
    }
    static bool folds(text_view key) {
        const std::size_t first = key.find(u'\\');
        const text_view scope = key.substr(0, first);
        const text_view after = first == text_view::npos ? text_view() : key.substr(first + 1);
        return trimmed_view(scope) == trimmed_view(after.substr(0, after.find(u'\\')));
    }

    bool label_has_backslash_in_scope(std::uint32_t label) const { return scope_part(label).find(u'\\') != text_view::npos; }

    void fold() {
        folded.resize(table.entries.size());
        for (std::size_t e = 0; e < table.entries.size(); ++e) {
            const table_entry& entry = table.entries[e];
            // With no backslash before the label's own, the scope part and the name are all the test reads.
            folded[e] = label_has_backslash_in_scope(entry.written_label) ? folds(key_of(entry))
                                                                           : trimmed_view(scope_part(entry.written_label)) == trimmed_view(name_of(entry));
        }
    }

    int number_width() const { return std::max(5, static_cast<int>(digit_count(table.entries.size()))); }
    text number_text(std::uint32_t entry) const { return pad_left(decimal_text(static_cast<std::int64_t>(entry + 1)), number_width()); }

    // Any key in its full folded text with its number: the order of every case.
    std::vector<std::uint32_t> order_by_texts() const {
        std::vector<text> keys(table.entries.size());
        for (std::uint32_t e = 0; e < keys.size(); ++e) {
            const text key = key_of(table.entries[e]);
            keys[e] = fold_letters(folded[e] ? folded_key(key) : key) + number_text(e);
        }
        std::vector<std::uint32_t> order(keys.size());
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
        return order;
    }

    std::vector<std::uint32_t> order() const {
        for (std::uint32_t label = 0; label < table.labels.size(); ++label)
            if (label_has_backslash_in_scope(label)) return order_by_texts();
        // Heads: a label, or for a folded entry its scope part and two spaces; rests: a name, or three spaces.
        // Both heads of a label begin with its scope part, as long as every
        // other; after it a folded entry's head has a space where the other
        // has the backslash: heads rank by their scope part, the folded first.
        std::vector<text> heads;
        for (std::uint32_t label = 0; label < table.labels.size(); ++label) heads.push_back(fold_letters(scope_part(label)));
        // A word's entry rests on its name id; a procedure's on its name as written.
        std::vector<text> rests{u"   "};
        std::vector<std::uint32_t> rest_of_name(table.word_names.size() + 1, 0);
        text_ids procedure_rests;  // a procedure's name as written -> its rest + 1
        std::vector<std::uint32_t> rest_of_procedure{0};
        std::vector<std::uint32_t> entry_rest(table.entries.size());
        for (std::uint32_t e = 0; e < table.entries.size(); ++e) {
            const table_entry& entry = table.entries[e];
            if (folded[e]) continue;
            if (!entry.procedure_entry) {
                std::uint32_t& rest = rest_of_name[entry.name_id];
                if (rest == 0) {
                    const std::string_view name = table.word_names.name(entry.name_id);
                    rests.emplace_back(name.begin(), name.end());
                    rest = static_cast<std::uint32_t>(rests.size() - 1);
                }
                entry_rest[e] = rest;
            } else {
                bool added = false;
                const text folded_name = fold_letters(name_of(entry));
                const std::uint32_t id = procedure_rests.add(folded_name, added);
                if (added) {
                    rest_of_procedure.push_back(static_cast<std::uint32_t>(rests.size()));
                    rests.push_back(folded_name);
                }
                entry_rest[e] = rest_of_procedure[id];
            }
        }
        // The two rankings, each on a thread of its own.
        text_ranks head_ranks, rest_ranks;
        std::vector<std::uint32_t> head_rank, rest_rank;
        for_each_range(split_work(2, threads, 1), [&](std::size_t, std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k) {
                if (k == 0) head_rank = rank_texts(heads, head_ranks);
                else rest_rank = rank_texts(rests, rest_ranks);
            }
        });
        // Rows go to their head's group by counting, and each group sorts on its own.
        const auto head_count = static_cast<std::uint32_t>(2 * head_ranks.texts.size());
        std::vector<std::uint32_t> group_start(head_count + 1, 0);
        std::vector<std::uint32_t> entry_head(table.entries.size());
        for (std::uint32_t e = 0; e < table.entries.size(); ++e) {
            entry_head[e] = 2 * head_rank[table.entries[e].written_label] + (folded[e] ? 0 : 1);
            ++group_start[entry_head[e] + 1];
        }
        for (std::uint32_t h = 1; h <= head_count; ++h) group_start[h] += group_start[h - 1];
        // In a group: the rest's rank, then the entry.
        std::vector<std::uint64_t> items(table.entries.size());
        {
            std::vector<std::uint32_t> next(group_start.begin(), group_start.end() - 1);
            for (std::uint32_t e = 0; e < table.entries.size(); ++e)
                items[next[entry_head[e]]++] = std::uint64_t(rest_rank[entry_rest[e]]) << 32 | e;
        }
        const int digits = number_width();
        const auto before = [&](std::uint64_t a, std::uint64_t b) {
            const auto ra = static_cast<std::uint32_t>(a >> 32), rb = static_cast<std::uint32_t>(b >> 32);
            if (ra == rb) return a < b;
            const std::uint32_t shorter = std::min(ra, rb), longer = std::max(ra, rb);
            if (longer > rest_ranks.prefix_end[shorter]) return ra < rb;
            // One name begins the other: what follows the shorter is its number.
            const text left = rest_ranks.texts[ra] + pad_left(decimal_text(static_cast<std::uint32_t>(a) + 1), digits);
            const text right = rest_ranks.texts[rb] + pad_left(decimal_text(static_cast<std::uint32_t>(b) + 1), digits);
            return left < right;
        };
        for_each_range(split_work(head_count, threads, 64), [&](std::size_t, std::size_t begin, std::size_t end) {
            for (std::size_t h = begin; h < end; ++h)
                std::sort(items.begin() + group_start[h], items.begin() + group_start[h + 1], before);
        });
        std::vector<std::uint32_t> out(items.size());
        for (std::size_t k = 0; k < items.size(); ++k) out[k] = static_cast<std::uint32_t>(items[k]);
        return out;
    }
};

shown_marker marker_shown(text_view label, type_marker marker) {
    switch (marker) {
        case type_marker::declared: return shown_marker::none;
        case type_marker::procedure: return shown_marker::procedure;
        case type_marker::label: return shown_marker::label;
        case type_marker::none: break;
    }
    return label.substr(0, 7) == u" Global" ? shown_marker::none : shown_marker::undeclared;
}

// Leaves the first of each line in lines[0, count), in their order; gives how many.
std::uint32_t keep_each_line_once(int* lines, std::uint32_t count) {
    // Lines mostly come in ascending order, where a line again is the one before.
    if (std::is_sorted(lines, lines + count)) return static_cast<std::uint32_t>(std::unique(lines, lines + count) - lines);
    std::vector<std::pair<int, std::uint32_t>> seen(count);
    for (std::uint32_t k = 0; k < count; ++k) seen[k] = {lines[k], k};
    std::sort(seen.begin(), seen.end());
    std::vector<bool> first(count, false);
    for (std::uint32_t k = 0; k < count; ++k)
        if (k == 0 || seen[k].first != seen[k - 1].first) first[seen[k].second] = true;
    std::uint32_t out = 0;
    for (std::uint32_t k = 0; k < count; ++k)
        if (first[k]) lines[out++] = lines[k];
    return out;
}

// The counted words of each entry, in the order counted; `first[e]` to
// `first[e + 1]` are entry e's.
std::vector<std::uint32_t> words_by_entry(resolved_table& table, std::vector<counted_word>& sorted) {
    std::vector<std::uint32_t> first(table.entries.size() + 2, 0);
    table.words.for_each([&](const counted_word& word) { ++first[word.entry + 2]; });
    for (std::size_t e = 2; e < first.size(); ++e) first[e] += first[e - 1];
    sorted.resize(table.words.size());
    table.words.for_each([&](const counted_word& word) { sorted[first[word.entry + 1]++] = word; });
    table.words.clear();
    first.pop_back();
    return first;
}

}  // namespace

void add_report_rows(xref_model& model, resolved_table& table, int threads) {
    report_layout layout{table, static_cast<std::size_t>(model.name_width), threads, {}, {}};
    layout.fold();
    const std::vector<std::uint32_t> order = layout.order();
    std::vector<counted_word> words;
    const std::vector<std::uint32_t> first_word = words_by_entry(table, words);

    const text global_scope = pad_right(u" Global", model.name_width), main_scope = pad_right(u"!", model.name_width);
    // The texts: each label's scope part once, then the names.
    for (std::uint32_t label = 0; label < table.labels.size(); ++label) {
        layout.scope_start.push_back(static_cast<std::uint32_t>(model.characters.size()));
        model.characters.append(layout.scope_part(label));
    }
    const auto names_base = static_cast<std::uint32_t>(model.characters.size());
    model.characters.append(table.names);

    // One pass over the cells puts each row's lines in their place; each
    // row then keeps every line once, where it came first.
    std::vector<std::uint32_t> raw_count(table.entries.size(), 0);
    table.cells.for_each([&](const reference_cell& cell) { ++raw_count[cell.entry]; });
    std::vector<std::uint32_t> block_start(table.entries.size()), next_line(table.entries.size());
    const std::size_t first_row_line = model.lines.size();
    std::size_t line_total = first_row_line;
    for (std::uint32_t e : order) {
        block_start[e] = next_line[e] = static_cast<std::uint32_t>(line_total);
        line_total += layout.folded[e] ? 1 : raw_count[e];
    }
    model.lines.resize(line_total);
    table.cells.for_each([&](const reference_cell& cell) {
        if (!layout.folded[cell.entry]) model.lines[next_line[cell.entry]++] = cell.line;
    });
    table.cells.clear();
    std::vector<std::uint32_t> kept(table.entries.size(), 1);
    for_each_range(split_work(order.size(), threads, 1 << 12), [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            const std::uint32_t e = order[k];
            if (!layout.folded[e]) kept[e] = keep_each_line_once(model.lines.data() + block_start[e], raw_count[e]);
        }
    });
    // What each label shows, worked out once: the global scope, the main
    // level, or a procedure's name (a folded row's up to a backslash in it).
    struct label_scope {
        scope_kind kind;
        std::uint32_t shown_length, folded_length;
    };
    std::vector<label_scope> scopes(table.labels.size());
    for (std::uint32_t label = 0; label < table.labels.size(); ++label) {
        const text_view scope_part = layout.scope_part(label);
        const scope_kind kind = scope_part == global_scope ? scope_kind::global
                                : scope_part == main_scope ? scope_kind::main_level
                                                           : scope_kind::procedure;
        const text_view folded_part = scope_part.substr(0, scope_part.find(u'\\'));
        scopes[label] = label_scope{kind, static_cast<std::uint32_t>(scope_part.find_last_not_of(u' ') + 1),
                                    static_cast<std::uint32_t>(folded_part.find_last_not_of(u' ') + 1)};
    }
    // Each entry's counted words in source order, once each.
    std::vector<std::uint32_t> kept_words(table.entries.size(), 0);
    for_each_range(split_work(table.entries.size(), threads, 1 << 12), [&](std::size_t, std::size_t begin, std::size_t end) {
        const auto before = [](const counted_word& a, const counted_word& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        };
        for (std::size_t e = begin; e < end; ++e) {
            const auto first = words.begin() + first_word[e], last = words.begin() + first_word[e + 1];
            if (!std::is_sorted(first, last, before)) std::sort(first, last, before);
            // A declaration outside the procedures is scanned by two passes.
            const auto kept_end = std::unique(first, last, [](const counted_word& a, const counted_word& b) {
                return a.line == b.line && a.column == b.column;
            });
            kept_words[e] = static_cast<std::uint32_t>(kept_end - first);
        }
    });
    // The rows in order. Each row's lines stay in its block, the kept ones
    // at its start; its positions follow the rows before it.
    const std::size_t first_row = model.rows.size();
    model.rows.resize(first_row + order.size());
    std::size_t row_position = model.positions.size();
    for (std::size_t k = 0; k < order.size(); ++k) {
        xref_row& row = model.rows[first_row + k];
        row.first_position = static_cast<std::uint32_t>(row_position);
        row.position_count = kept_words[order[k]];
        row_position += row.position_count;
    }
    model.positions.resize(row_position);
    for_each_range(split_work(order.size(), threads, 1 << 12), [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            const std::uint32_t e = order[k];
            const table_entry& entry = table.entries[e];
            const text_view name = layout.name_of(entry);
            const bool folded = layout.folded[e];
            const label_scope& scope = scopes[entry.written_label];
            xref_row& row = model.rows[first_row + k];
            row.first_line = block_start[e];
            row.line_count = kept[e];
            if (folded) model.lines[block_start[e]] = entry.first_line;
            row.marker = marker_shown(table.labels[entry.written_label].label, table.markers[e]);
            row.scope = scope.kind;
            if (scope.kind == scope_kind::procedure) {
                const bool ends_in_space = folded || name.empty() || name.back() == u' ';
                row.scope_name_start = layout.scope_start[entry.written_label];
                row.scope_name_length = ends_in_space ? scope.folded_length : scope.shown_length;
            }
            if (!folded && !name.empty() && name.back() != u' ') {
                row.name_start = names_base + entry.name_start;
                row.name_length = entry.name_length;
            }
            for (std::uint32_t w = 0; w < row.position_count; ++w) {
                const counted_word& word = words[first_word[e] + w];
                model.positions[row.first_position + w] = word_position{word.line, word.column, word.length};
            }
        }
    });
    table.names = text();
}

}  // namespace zp
