// Scanning one line: words, keywords, number literals, scopes and markers.

#include "analysis/line_scanner.h"

#include <cmath>

#include "analysis/source_lines.h"

namespace zp {

namespace {

// The identifier characters and the type-suffix characters "$&%!#".
bool is_word_character(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
    switch (c) {
        case u'_': case u'.': case u'#': case u'@': case u'$': case u'&': case u'%': case u'!': return true;
        default: return false;
    }
}

bool is_declaration_word(text_view lowered) {
    return lowered == u"dim" || lowered == u"local" || lowered == u"const" || lowered == u"static";
}

bool reads_as_nonzero(text_view t) {
    float value = float_value(t);
    return value != 0.0f && !std::isnan(value);
}

// The state of one call of scan_line.
struct line_scan {
    variable_table& table;
    scan_inputs& inputs;
    text_view line;
    int line_number;
    int column_offset;
    text scope_label;
    std::uint32_t scope_id;
    bool global_scope;  // the scope label begins with " Global"
    bool main_level;    // the scope label begins with "!"
    bool header;
    type_marker base_marker;
    type_marker marker = type_marker::none;
    int result = 0;

    line_scan(variable_table& t, scan_inputs& i, text_view l, text_view scope, int number, int offset, bool is_header)
        : table(t), inputs(i), line(l), line_number(number), column_offset(offset), scope_label(text(scope) + u"\\ "),
          scope_id(intern(t, scope_label)), global_scope(left(scope_label, 7) == u" Global"),
          main_level(left(scope_label, 1) == u"!"), header(is_header), base_marker(is_header ? type_marker::declared : type_marker::none) {}

    void handle_word(text_view word, char16_t end_character) {
        const std::uint32_t word_id = intern(table, word);
        const word_kind kind = kind_of(word_id);
        if (!global_scope && kind.declaration) marker = type_marker::declared;
        if (is_procedure_name(table, word_id)) marker = type_marker::procedure;
        if (kind.keyword || kind.number) return;

        int row = find_entry_by_ids(table, scope_id, word_id);
        bool created = false;
        if (!is_entry(table, row)) {
            bool declaration = marker == type_marker::declared || header;
            if (!declaration) {
                int global_row = find_entry_by_ids(table, inputs.global_id(table), word_id);
                if (is_entry(table, global_row)) row = global_row;
            }
            if (!is_entry(table, row)) {
                if (declaration && main_level) return;
                result = std::max(result, create_entry(table, row, scope_label + text(word), marker, line_number));
                created = true;
            }
        }
        if (!created) add_reference(table, row, line_number, marker);
        if (table.record_words)
            table.counted_words.push_back(counted_word{static_cast<std::uint32_t>(row), line_number,
                                                       column_offset + static_cast<int>(word.data() - line.data()) + 1,
                                                       static_cast<int>(word.size())});
        if (end_character == u':' && line.size() > word.size() && line[word.size()] == u':' &&
            line.substr(0, word.size()) == word)
            table.rows[static_cast<std::size_t>(row) - 1].marker = type_marker::label;
    }

    // What the word's lower-cased text is, worked out once per distinct word.
    word_kind kind_of(std::uint32_t word_id) {
        std::vector<word_kind>& kinds = inputs.word_kinds;
        if (kinds.size() < word_id) kinds.resize(table.interned.texts.size());
        word_kind& kind = kinds[word_id - 1];
        if (!kind.known) {
            const text& lowered = table.interned.texts[word_id - 1];
            kind = word_kind{true, is_lowered_keyword(inputs.keywords, lowered), is_number_literal(lowered),
                             is_declaration_word(lowered)};
        }
        return kind;
    }
};

}  // namespace

std::uint32_t scan_inputs::global_id(variable_table& table) {
    if (global_label_id == 0) global_label_id = intern(table, global_label);
    return global_label_id;
}

int scan_line(variable_table& table, scan_inputs& inputs, text_view line, text_view scope, int line_number,
              int column_offset) {
    line_scan scan(table, inputs, line, scope, line_number, column_offset, is_procedure_start(line));
    bool in_string = false;
    std::size_t word_start = 0, word_length = 0;
    for (std::size_t p = 0; p < line.size(); ++p) {
        char16_t c = line[p];
        if (c == u'"') in_string = !in_string;
        if (in_string) continue;
        if (c == u'\'') return scan.result;
        if (is_word_character(c)) {
            if (word_length == 0) word_start = p;
            ++word_length;
            continue;
        }
        if (word_length != 0) {
            scan.handle_word(line.substr(word_start, word_length), c);
            word_length = 0;
        }
        if (scan.marker == type_marker::procedure) scan.marker = scan.base_marker;
    }
    return scan.result;
}

bool is_number_literal(text_view spaced_word) {
    const text_view u = trimmed_view(spaced_word);
    if (reads_as_nonzero(u) || u == u"0") return true;
    if (u.substr(0, 2) == u"&h" || u.substr(0, 2) == u"&b") return true;
    if (u.substr(0, 1) == u"#") {
        text_view rest = u.substr(1);
        return reads_as_nonzero(rest) || rest == u"0";
    }
    return false;
}

}  // namespace zp
