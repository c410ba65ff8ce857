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

// The state of one call of scan_line. Lower-cased keys are built in reused
// buffers, so handling a word that is already in the table allocates nothing.
struct line_scan {
    variable_table& table;
    const scan_inputs& inputs;
    text_view line;
    int line_number;
    text scope_label;
    bool global_scope;      // the scope label begins with " Global"
    bool main_level;        // the scope label begins with "!"
    bool header;
    text base_marker;
    text marker;
    int result = 0;
    text lowered_word;
    text lowered_key;       // the lower-cased scope label, then the word
    std::size_t lowered_label_length;
    text lowered_global_key;  // the lower-cased global scope label, then the word
    std::size_t lowered_global_label_length;

    line_scan(variable_table& t, const scan_inputs& i, text_view l, text_view scope, int number, bool is_header)
        : table(t), inputs(i), line(l), line_number(number), scope_label(text(scope) + u"\\ "), global_scope(left(scope_label, 7) == u" Global"),
          main_level(left(scope_label, 1) == u"!"), header(is_header), base_marker(is_header ? u"**" : u""),
          lowered_key(lower(scope_label)), lowered_label_length(lowered_key.size()),
          lowered_global_key(lower(i.global_label)), lowered_global_label_length(lowered_global_key.size()) {}

    int find_in(text& key_buffer, std::size_t label_length) {
        key_buffer.resize(label_length);
        key_buffer.append(lowered_word);
        return find_lowered_entry(table, key_buffer, text_hash(key_buffer));
    }

    void handle_word(text_view word, char16_t end_character) {
        lowered_word.clear();
        append_lower(lowered_word, word);
        if (!global_scope && is_declaration_word(lowered_word)) marker = u"**";
        if (is_procedure_name(table, lowered_word)) marker = u"Fn";
        if (is_lowered_keyword(inputs.keywords, lowered_word) || is_number_literal(lowered_word)) return;

        int row = find_in(lowered_key, lowered_label_length);
        bool created = false;
        if (!is_entry(table, row)) {
            bool declaration = marker == u"**" || header;
            if (!declaration) {
                int global_row = find_in(lowered_global_key, lowered_global_label_length);
                if (is_entry(table, global_row)) row = global_row;
            }
            if (!is_entry(table, row)) {
                if (declaration && main_level) return;
                result = std::max(result, create_entry(table, row, scope_label + text(word), marker, line_number));
                created = true;
            }
        }
        if (!created) add_reference(table, row, line_number, marker);
        if (end_character == u':' && line.size() > word.size() && line[word.size()] == u':' &&
            line.substr(0, word.size()) == word)
            table.rows[static_cast<std::size_t>(row) - 1].marker = u"Lbl";
    }
};

}  // namespace

int scan_line(variable_table& table, const scan_inputs& inputs, text_view line, text_view scope, int line_number) {
    line_scan scan(table, inputs, line, scope, line_number, is_procedure_start(line));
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
        if (scan.marker == u"Fn") scan.marker = scan.base_marker;
    }
    return scan.result;
}

bool is_number_literal(text_view spaced_word) {
    std::size_t begin = spaced_word.find_first_not_of(u' ');
    if (begin == text_view::npos) return false;
    text_view u = spaced_word.substr(begin, spaced_word.find_last_not_of(u' ') - begin + 1);
    if (reads_as_nonzero(u) || u == u"0") return true;
    if (u.substr(0, 2) == u"&h" || u.substr(0, 2) == u"&b") return true;
    if (u.substr(0, 1) == u"#") {
        text_view rest = u.substr(1);
        return reads_as_nonzero(rest) || rest == u"0";
    }
    return false;
}

}  // namespace zp
