// The passes over the lines: the width pass, the registration of the
// procedures and of the global declarations, and the main pass with the
// census. Every rule of the table here goes by ids: scope labels, names and
// entries are small integers, and no text is compared again.

#include "analysis/resolver.h"

#include <algorithm>
#include <new>
#include "analysis/line_scanner.h"
#include "analysis/text_ids.h"

namespace zp {

text row_scope_name(text_view label) { return remove_all(lower(field(trim(label), 1, u" ")), u"\\"); }

namespace {

// The entries of one scope label by their name ids; the first entry with a
// key stays the one found. Each label has a table of its own: a
// procedure's is small and stays in the cache while its lines are read.
class label_keys {
public:
    std::uint32_t find(std::uint32_t name_id) const {
        if (slots_.empty()) return 0;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = slot_of(name_id, mask); slots_[at].entry != 0; at = (at + 1) & mask)
            if (slots_[at].name_id == name_id) return slots_[at].entry;
        return 0;
    }
    void insert(std::uint32_t name_id, std::uint32_t entry) {
        if ((used_ + 1) * 4 > slots_.size() * 3) grow();
        place(slot{name_id, entry});
        ++used_;
    }

private:
    struct slot {
        std::uint32_t name_id;
        std::uint32_t entry;  // from 1; 0 marks an empty slot
    };
    static std::size_t slot_of(std::uint32_t name_id, std::size_t mask) {
        return static_cast<std::size_t>((name_id * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    }
    void place(slot s) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = slot_of(s.name_id, mask);
        while (slots_[at].entry != 0) at = (at + 1) & mask;
        slots_[at] = s;
    }
    void grow() {
        std::vector<slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 16 : old.size() * 2, slot{0, 0});
        for (const slot& s : old)
            if (s.entry != 0) place(s);
    }
    std::vector<slot> slots_;
    std::size_t used_ = 0;
};

struct resolver {
    program_words& program;
    bool positions;
    xref_model& model;
    resolved_table table;
    std::vector<label_keys> keys_of_label;  // label id - 1 -> its entries
    // Name id - 1 -> what a word asks of its name, in one place so that a
    // word meets one place in memory: the global scope's entry with that
    // name (every word not found in its own scope asks for it), its
    // name_kind bits and whether it is a procedure's name.
    static constexpr std::uint32_t global_entry_bits = (1u << 28) - 1, kind_shift = 28, procedure_name_bit = 1u << 30;
    std::vector<std::uint32_t> name_slots;
    // Name id - 1 -> the first entry (from 1) whose scope name is that name; 0 for none.
    std::vector<std::uint32_t> first_entry_with_scope_name;
    std::vector<label_facts> labels;  // label id - 1 -> its facts
    text_ids label_ids;    // a scope lower-cased -> its label id
    text_ids written_scopes;  // a scope as written -> its written label + 1
    // Texts that are no word: procedure names and scope names beyond ASCII, ids after the words'.
    text_ids other_ids;  // id - the words' count
    std::vector<std::uint32_t> scope_name_of_label;  // label id - 1 -> scope name id + 1; 1 for an empty name
    std::uint32_t first_unnamed_scope_entry_from_6 = 0;
    std::uint32_t global_label = 0, global_label_id = 0;
    // The written label of every procedure header, in line order, as the registration made it.
    std::vector<std::uint32_t> procedure_labels;

    text& procedure_names;

    resolver(program_words& p, bool with_positions, xref_model& m, text& names_of_procedures)
        : program(p), positions(with_positions), model(m), procedure_names(names_of_procedures) {
        name_slots.resize(program.names.size());
        for (std::size_t k = 0; k < name_slots.size(); ++k) name_slots[k] = std::uint32_t{program.kinds[k]} << kind_shift;
        first_entry_with_scope_name.assign(program.names.size(), 0);
    }

    // The id of a lower-cased text: a word's own id when it is one.
    std::uint32_t id_of_lowered(const text& lowered) {
        bool ascii = true;
        std::uint32_t hash = lowered_hash_start;
        for (char16_t c : lowered) {
            if (c >= 0x80) ascii = false;
            hash = lowered_hash_step(hash, c);
        }
        if (ascii) {
            const std::string bytes(lowered.begin(), lowered.end());
            if (const std::uint32_t id = find_name(program.names, bytes, hash)) return id;
        }
        bool added = false;
        const std::uint32_t other = other_ids.add(lowered, added);
        if (added) {
            name_slots.push_back(0);
            first_entry_with_scope_name.push_back(0);
        }
        return static_cast<std::uint32_t>(program.names.size()) + other;
    }

    // The index of a written label, its id made when it is new. A label is
    // its scope padded to the name width, so the scope stands for it, and
    // its lower-cased scope for its id.
    std::uint32_t written_label_of(text_view scope) {
        bool new_scope = false;
        const std::uint32_t written = written_scopes.add(scope, new_scope);
        if (!new_scope) return written - 1;
        text label = pad_right(scope, model.name_width);
        label.append(u"\\ ");
        bool added = false;
        const std::uint32_t label_id = label_ids.add(lower(scope), added);
        if (added) {
            keys_of_label.emplace_back();
            labels.push_back(label_facts{label.substr(0, 7) == u" Global", label.substr(0, 1) == u"!"});
            const text scope_name = row_scope_name(label);
            scope_name_of_label.push_back(scope_name.empty() ? 1 : id_of_lowered(scope_name) + 1);
        }
        table.labels.push_back(written_label{std::move(label), label_id});
        return written - 1;
    }

    std::uint32_t find_entry(std::uint32_t label_id, std::uint32_t name_id) const {
        if (label_id == global_label_id) return name_slots[name_id - 1] & global_entry_bits;
        return keys_of_label[label_id - 1].find(name_id);
    }

    // True when walking the entries from the first finds one whose scope
    // name is the word before an entry from the sixth on whose scope name is
    // empty; the first five are always passed. Entries only come after one
    // another, so a name is one once its first entry came before such an
    // entry, and stays one.
    bool is_procedure_name(std::uint32_t name_id) const { return (name_slots[name_id - 1] & procedure_name_bit) != 0; }

    // A new entry; gives its key's length.
    template <class View>
    int add_entry(std::uint32_t label_index, View name, std::uint32_t name_id, type_marker marker, int line_number,
                  bool procedure_entry = false) {
        const std::uint32_t label_id = table.labels[label_index].label_id;
        const bool new_key = find_entry(label_id, name_id) == 0;
        const auto number = static_cast<std::uint32_t>(table.entries.size() + 1);
        const std::uint32_t scope_name = scope_name_of_label[label_id - 1];
        if (scope_name == 1) {
            if (number >= 6 && first_unnamed_scope_entry_from_6 == 0) first_unnamed_scope_entry_from_6 = number;
        } else if (first_entry_with_scope_name[scope_name - 2] == 0) {
            first_entry_with_scope_name[scope_name - 2] = number;
            if (first_unnamed_scope_entry_from_6 == 0) name_slots[scope_name - 2] |= procedure_name_bit;
        }
        table.entries.push_back(table_entry{label_index, static_cast<std::uint32_t>(table.names.size()),
                                            static_cast<std::uint32_t>(name.size()), name_id, line_number, procedure_entry});
        table.markers.push_back(marker);
        table.names.append(name.begin(), name.end());
        table.cells.push_back(reference_cell{number - 1, line_number});
        if (number > global_entry_bits) throw std::bad_alloc();  // more entries than any memory holds
        if (new_key && label_id == global_label_id) name_slots[name_id - 1] |= number;
        else if (new_key) keys_of_label[label_id - 1].insert(name_id, number);
        return static_cast<int>(table.labels[label_index].label.size() + name.size());
    }

    // Every reference is recorded as it comes; a line listed twice for an
    // entry is left out when the rows are made. An empty marker is filled
    // by the first reference that brings one.
    void add_reference(std::uint32_t number, int line_number, type_marker marker) {
        table.cells.push_back(reference_cell{number - 1, line_number});
        if (marker != type_marker::none && table.markers[number - 1] == type_marker::none) table.markers[number - 1] = marker;
    }

    int register_procedure(text_view name, int line_number) {
        const text name_part = trim(name);
        const std::uint32_t label = written_label_of(name);
        procedure_labels.push_back(label);
        return add_entry(label, text_view(name_part), id_of_lowered(lower(name_part)), type_marker::procedure, line_number, true);
    }

    // What a scan of a line records besides its ordinary rules.
    enum class scan_rule : std::uint8_t {
        ordinary,
        header,       // the procedure's header line: every word is declared
        dim_names,    // a Dim line in a procedure, in the global scope: only what its Dim statements declare
        dims_scanned  // a line of a procedure whose Dim names the registration recorded
    };

    // The words of line i in the scope of a written label; gives the length
    // of the longest key it created.
    int scan(const word_share& share, std::size_t i, std::uint32_t label_index, scan_rule rule) {
        const bool header = rule == scan_rule::header;
        const std::size_t local = i - share.first_line;
        const std::uint32_t begin = local == 0 ? 0 : share.words_end[local - 1], end = share.words_end[local];
        if (begin == end) return 0;
        const written_label& label = table.labels[label_index];
        const std::uint32_t label_id = label.label_id;
        const label_facts fact = labels[label_id - 1];
        const int line_number = static_cast<int>(i + 1);
        type_marker header_marker = type_marker::none;
        int longest = 0;
        for (std::uint32_t k = begin; k < end; ++k) {
            const std::uint32_t name_id = share.ids[k];
            const std::uint32_t slot = name_slots[name_id - 1];
            const auto kind = static_cast<std::uint8_t>(slot >> kind_shift & (keyword_name | number_name));
            const statement_role role = role_of_flags(share.flags[k]);
            type_marker marker = type_marker::none;
            bool global_name = false;
            if (header) {
                // Every word of a header line is declared.
                const bool procedure = is_procedure_name(name_id);
                if (role == statement_role::declaration_word && !fact.global_scope) header_marker = type_marker::declared;
                marker = procedure ? type_marker::procedure : header_marker;
                if (procedure) header_marker = type_marker::declared;
                if (kind != 0) continue;
            } else {
                if (kind != 0) continue;
                const bool dim_name = (share.flags[k] & dim_name_word) != 0;
                // The registration records the names that declaration statements
                // declare, and leaves every other word to the main pass.
                if (fact.global_scope && (role != statement_role::declared_name || (rule == scan_rule::dim_names && !dim_name)))
                    continue;
                // A Dim in a procedure declares a global, not a name of the procedure.
                global_name = dim_name && !fact.global_scope && !fact.main_level;
                if (global_name && rule == scan_rule::dims_scanned) continue;
                // A procedure's name is a plain reference wherever it stands.
                if (is_procedure_name(name_id)) marker = type_marker::procedure;
                else if (!fact.global_scope && !global_name && role == statement_role::declared_name) marker = type_marker::declared;
            }
            const bool declaration = header || marker == type_marker::declared;
            std::uint32_t number = find_entry(global_name ? global_label_id : label_id, name_id);
            if (number == 0 && !declaration) number = find_entry(global_label_id, name_id);
            if (number == 0) {
                if (declaration && fact.main_level) continue;
                const std::string_view line = program.lines[i];
                const std::string_view word = word_at(line, share.starts[k]);
                longest = std::max(longest, add_entry(global_name ? global_label : label_index, word, name_id, marker, line_number));
                number = static_cast<std::uint32_t>(table.entries.size());
            } else {
                add_reference(number, line_number, marker);
            }
            if (positions) {
                const std::string_view word = word_at(program.lines[i], share.starts[k]);
                table.words.push_back(counted_word{number - 1, line_number, static_cast<int>(share.columns[k]), static_cast<int>(word.size())});
            }
            if (share.flags[k] & label_word) table.markers[number - 1] = type_marker::label;
        }
        return longest;
    }

    void run(const std::function<void(int)>& progress) {
        model.line_count = static_cast<int>(program.lines.size());
        for (const word_share& share : program.shares)
            for (const header_line& header : share.headers)
                if (program.classes[header.line] & procedure_start_line)
                    model.name_width = std::max(model.name_width, length(header.name));
        global_label = written_label_of(u" Global");
        global_label_id = table.labels[global_label].label_id;
        registration_pass();
        main_pass(progress);
    }

    void registration_pass() {
        bool in_procedure = false, statement_body = false;
        for (const word_share& share : program.shares) {
            auto header = share.headers.begin();
            for (std::size_t i = share.first_line; i < share.end_line; ++i) {
                const std::uint8_t classes = program.classes[i];
                if (classes & procedure_start_line) {
                    while (header->line != i) ++header;
                    in_procedure = true;
                    statement_body = kind_entry(header->kind).statement_body;
                    model.entry_width = std::max(model.entry_width, register_procedure(header->name, static_cast<int>(i + 1)));
                } else if (classes & block_end_line) {
                    in_procedure = false;
                }
                int longest = 0;
                if (!in_procedure && (classes & (declaration_line | define_line)))
                    longest = scan(share, i, global_label, scan_rule::ordinary);
                else if (in_procedure && statement_body && (classes & dim_line))
                    longest = scan(share, i, global_label, scan_rule::dim_names);
                model.entry_width = std::max(model.entry_width, longest);
            }
        }
    }

    void main_pass(const std::function<void(int)>& progress) {
        bool code_block = false, font_block = false, skip = false, statement_body = false;
        const std::uint32_t main_label = written_label_of(u"!");
        std::size_t next_procedure = 0;
        std::uint32_t scope = main_label;
        std::size_t first_open = 0;  // procedures from here on wait for their block end
        const std::size_t line_count = program.lines.size();
        const std::size_t progress_step = std::max<std::size_t>(line_count / 50, 1);
        for (word_share& share : program.shares) {
            auto header = share.headers.begin();
            for (std::size_t i = share.first_line; i < share.end_line; ++i) {
                if (progress && i % progress_step == 0) progress(static_cast<int>(10 + 85 * i / line_count));
                const int line_number = static_cast<int>(i + 1);
                const std::uint8_t classes = program.classes[i];
                while (header != share.headers.end() && header->line < i) ++header;
                const header_line* here = header != share.headers.end() && header->line == i ? &*header : nullptr;
                if (code_block || font_block) skip = true;
                if (here != nullptr && here->counted) count_header(*here, line_number);
                const bool opened = here != nullptr && here->counted;
                if (opened && (here->kind == procedure_kind::cfunction || here->kind == procedure_kind::csub)) code_block = true;
                if (opened && here->kind == procedure_kind::definefont) font_block = true;
                if (classes & procedure_start_line) {
                    scope = procedure_labels[next_procedure++];
                    statement_body = kind_entry(here->kind).statement_body;
                }
                if (classes & block_end_line) {
                    scope = main_label;
                    code_block = font_block = skip = statement_body = false;
                    for (; first_open < model.procedures.size(); ++first_open) model.procedures[first_open].end_line = line_number;
                } else if (!skip && !(classes & define_line)) {
                    // The registration scanned the Dim lines of a Sub or Function for their globals.
                    const scan_rule rule = (classes & procedure_start_line)                ? scan_rule::header
                                           : statement_body && (classes & dim_line) ? scan_rule::dims_scanned
                                                                                    : scan_rule::ordinary;
                    model.entry_width = std::max(model.entry_width, scan(share, i, scope, rule));
                }
            }
            // The main pass is the last to read a share's words.
            share = word_share();
        }
        finish_census();
    }

    void count_header(const header_line& header, int line_number) {
        census_counts& counts = model.census;
        switch (header.kind) {
            case procedure_kind::sub: ++counts.subroutines; break;
            case procedure_kind::function: ++counts.functions; break;
            case procedure_kind::cfunction: ++counts.cfunctions; break;
            case procedure_kind::csub: ++counts.csubs; break;
            case procedure_kind::definefont: ++counts.fonts; break;
        }
        model.procedures.push_back(procedure_entry{header.kind, static_cast<std::uint32_t>(procedure_names.size()),
                                                   static_cast<std::uint32_t>(header.name.size()), line_number, 0, 0, 0});
        procedure_names.append(header.name);
    }

    void finish_census() {
        const int line_count = model.line_count;
        for (procedure_entry& procedure : model.procedures) {
            const bool has_body = procedure.kind == procedure_kind::cfunction || procedure.kind == procedure_kind::csub ||
                                  procedure.kind == procedure_kind::definefont;
            // Without a block end the body runs to the last line.
            const int last = procedure.end_line == 0 ? line_count : procedure.end_line - 1;
            if (procedure.end_line == 0) procedure.end_line = line_count;
            if (has_body && last > procedure.header_line) {
                procedure.body_first_line = procedure.header_line + 1;
                procedure.body_last_line = last;
            }
        }
    }
};

}  // namespace

resolved_table resolve(program_words& program, bool positions, xref_model& model, text& procedure_names,
                       const std::function<void(int)>& progress) {
    resolver r(program, positions, model, procedure_names);
    r.run(progress);
    return std::move(r.table);
}

}  // namespace zp
