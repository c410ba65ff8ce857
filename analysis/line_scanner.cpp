// Scanning one line: words, keywords, number literals, scopes and markers.

#include "analysis/line_scanner.h"

#include "analysis/dialect.h"

namespace zp {

namespace {

// The scope label of `scope` and its id, kept in the inputs for the next scan.
text_view label_of(variable_table& table, scan_inputs& inputs, text_view scope) {
    if (inputs.latest_label_id == 0 || scope != inputs.latest_scope) {
        inputs.latest_scope.assign(scope);
        inputs.latest_label.assign(scope);
        inputs.latest_label.append(u"\\ ");
        inputs.latest_label_id = intern(table, inputs.latest_label);
    }
    return inputs.latest_label;
}

// The state of one call of scan_line.
struct line_scan {
    variable_table& table;
    scan_inputs& inputs;
    text_view line;
    int line_number;
    int column_offset;
    text_view scope_label;
    std::uint32_t scope_id;
    bool global_scope;  // the scope label begins with " Global"
    bool main_level;    // the scope label begins with "!"
    bool header;
    // On a header line: empty up to the procedure's name or a declaration
    // word, "**" from there on.
    type_marker header_marker = type_marker::none;
    int result = 0;

    line_scan(variable_table& t, scan_inputs& i, text_view l, text_view scope, int number, int offset, bool is_header)
        : table(t), inputs(i), line(l), line_number(number), column_offset(offset), scope_label(label_of(t, i, scope)),
          scope_id(i.latest_label_id), global_scope(scope_label.substr(0, 7) == u" Global"),
          main_level(scope_label.substr(0, 1) == u"!"), header(is_header) {}

    void handle_word(text_view word, std::uint32_t word_id, char16_t end_character, statement_role role) {
        const word_kind kind = kind_of(word_id);
        type_marker marker = type_marker::none;
        if (header) {
            // Every word of a header line is declared.
            const bool procedure = is_procedure_name(table, word_id);
            if (role == statement_role::declaration_word && !global_scope) header_marker = type_marker::declared;
            marker = procedure ? type_marker::procedure : header_marker;
            if (procedure) header_marker = type_marker::declared;
            if (kind.keyword || kind.number) return;
        } else {
            if (kind.keyword || kind.number) return;
            // The registration records the names that declaration statements
            // declare, and leaves every other word to the main pass.
            if (global_scope && role != statement_role::declared_name) return;
            // A procedure's name is a plain reference wherever it stands.
            if (is_procedure_name(table, word_id)) marker = type_marker::procedure;
            else if (!global_scope && role == statement_role::declared_name) marker = type_marker::declared;
        }
        const bool declaration = header || marker == type_marker::declared;

        int row = find_entry_by_ids(table, scope_id, word_id);
        bool created = false;
        if (!is_entry(table, row)) {
            if (!declaration) {
                int global_row = find_entry_by_ids(table, inputs.global_id(table), word_id);
                if (is_entry(table, global_row)) row = global_row;
            }
            if (!is_entry(table, row)) {
                if (declaration && main_level) return;
                text key(scope_label);
                key.append(word);
                result = std::max(result, create_entry(table, key, marker, line_number));
                created = true;
            }
        }
        if (!created) add_reference(table, row, line_number, marker);
        if (table.record_words)
            table.counted_words.push_back(counted_word{static_cast<std::uint32_t>(row), line_number,
                                                       column_offset + static_cast<int>(word.data() - line.data()) + 1,
                                                       static_cast<int>(word.size())});
        if (end_character == u':' && label_of_line(line) == word)
            table.rows[static_cast<std::size_t>(row) - 1].marker = type_marker::label;
    }

    // What the word's lower-cased text is, worked out once per distinct word
    // and kept in its interned entry.
    word_kind kind_of(std::uint32_t word_id) {
        enum : std::uint8_t { known = 1, keyword = 2, number = 4 };
        std::uint8_t& note = table.interned.entries[word_id - 1].scanner_note;
        if (note == 0) {
            const text_view lowered = interned_text(table.interned, word_id);
            note = static_cast<std::uint8_t>(known | (is_lowered_keyword(inputs.keywords, text(lowered)) ? keyword : 0) |
                                             (is_number_literal(lowered) ? number : 0));
        }
        return word_kind{(note & keyword) != 0, (note & number) != 0};
    }
};

}  // namespace

std::uint32_t scan_inputs::global_id(variable_table& table) {
    if (global_label_id == 0) global_label_id = intern(table, global_label);
    return global_label_id;
}

void gather_words(text_view line, std::vector<gathered_word>& words) {
    words.clear();
    std::size_t word_start = 0, word_length = 0;
    std::uint32_t word_hash = lowered_hash_start;
    statement_tracker statements;
    for (std::size_t p = 0; p < line.size(); ++p) {
        const char16_t c = line[p];
        if (c == string_quote) {
            // Nothing in a string literal is read; its closing quote ends a
            // word gathered before the opening one, like any separator.
            p = closing_quote(line, p);
            if (p == text_view::npos) break;
        } else if (c == comment_mark) {
            break;
        } else if (is_word_character(c)) {
            if (word_length == 0) word_start = p;
            ++word_length;
            word_hash = lowered_hash_step(word_hash, c);
            continue;
        }
        if (word_length != 0) {
            const statement_role role = statements.role_of(line.substr(word_start, word_length));
            words.push_back(gathered_word{static_cast<std::uint32_t>(word_start), static_cast<std::uint32_t>(word_length),
                                          word_hash, line[p], role});
            word_length = 0;
            word_hash = lowered_hash_start;
        }
        statements.separator(line[p]);
    }
}

statement_role word_role(text_view line, std::size_t start) {
    std::vector<gathered_word> words;
    gather_words(text(line) + u' ', words);
    for (const gathered_word& word : words)
        if (word.start == start) return word.role;
    return statement_role::ordinary;
}

int scan_line(variable_table& table, scan_inputs& inputs, text_view line, text_view scope, int line_number,
              int column_offset) {
    return scan_line(table, inputs, line, scope, line_number, column_offset, is_procedure_start(line));
}

int scan_line(variable_table& table, scan_inputs& inputs, text_view line, text_view scope, int line_number,
              int column_offset, bool procedure_start) {
    line_scan scan(table, inputs, line, scope, line_number, column_offset, procedure_start);
    // The words of the line first, then their ids, then the words in order:
    // the lookups of a whole line are asked for at once, so the memory
    // behind them arrives together rather than one word after another.
    std::vector<gathered_word>& words = inputs.words;
    gather_words(line, words);
    for (const gathered_word& w : words) prefetch_interned(table, w.hash);
    std::vector<std::uint32_t>& ids = inputs.word_ids;
    ids.resize(words.size());
    for (std::size_t k = 0; k < words.size(); ++k) ids[k] = intern_hashed(table, line.substr(words[k].start, words[k].length), words[k].hash);
    const std::uint32_t global_id = inputs.global_id(table);
    for (std::uint32_t id : ids) {
        prefetch_entry(table, scan.scope_id, id);
        prefetch_entry(table, global_id, id);
    }

    for (std::size_t k = 0; k < words.size(); ++k)
        scan.handle_word(line.substr(words[k].start, words[k].length), ids[k], words[k].end, words[k].role);
    return scan.result;
}

}  // namespace zp
