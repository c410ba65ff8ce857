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

struct line_scan {
    variable_table& table;
    const scan_inputs& inputs;
    text_view line;
    text scope_label;
    int line_number;
    bool header;
    text base_marker;
    text marker;
    int result = 0;

    void handle_word(const text& word, char16_t end_character) {
        text lowered = lower(word);
        if (is_declaration_word(lowered) && left(scope_label, 7) != u" Global") marker = u"**";
        if (is_procedure_name(table, lowered)) marker = u"Fn";
        if (is_keyword(inputs.keywords, word) || is_number_literal(u" " + lowered + u" ")) return;

        text key = scope_label + word;
        int row = find_entry(table, key);
        bool created = false;
        if (!is_entry(table, row)) {
            bool declaration = marker == u"**" || header;
            if (!declaration) {
                int global_row = find_entry(table, inputs.global_label + word);
                if (is_entry(table, global_row)) row = global_row;
            }
            if (!is_entry(table, row)) {
                if (declaration && left(scope_label, 1) == u"!") return;
                result = std::max(result, create_entry(table, row, key, marker, line_number));
                created = true;
            }
        }
        if (!created) add_reference(table, row, line_number, marker);
        if (end_character == u':' && line.substr(0, word.size()) == word && line.size() > word.size() &&
            line[word.size()] == u':')
            table.rows[static_cast<std::size_t>(row) - 1].marker = u"Lbl";
    }
};

}  // namespace

int scan_line(variable_table& table, const scan_inputs& inputs, text_view line, text_view scope, int line_number) {
    bool header = is_procedure_start(line);
    line_scan scan{table, inputs, line, text(scope) + u"\\ ", line_number, header, header ? u"**" : u"", u"", 0};
    text word;
    bool in_string = false;
    for (char16_t c : line) {
        if (c == u'"') in_string = !in_string;
        if (in_string) continue;
        if (c == u'\'') return scan.result;
        if (is_word_character(c)) {
            word.push_back(c);
            continue;
        }
        if (!word.empty()) {
            scan.handle_word(word, c);
            word.clear();
        }
        if (scan.marker == u"Fn") scan.marker = scan.base_marker;
    }
    return scan.result;
}

bool is_number_literal(text_view spaced_word) {
    text u = trim(spaced_word);
    if (reads_as_nonzero(u) || u == u"0") return true;
    text prefix = left(u, 2);
    if (prefix == u"&h" || prefix == u"&b") return true;
    if (left(u, 1) == u"#") {
        text rest = mid(u, 2);
        return reads_as_nonzero(rest) || rest == u"0";
    }
    return false;
}

}  // namespace zp
