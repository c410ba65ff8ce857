// The entry point and its three passes over the source lines: width,
// registration, and the main pass with the census.

#include "analysis/analyse_source.h"

#include <algorithm>

#include "analysis/line_scanner.h"
#include "analysis/report_table.h"
#include "analysis/source_lines.h"

namespace zp {

namespace {

// Builds the text report of a source, counts first and then the variable table, and appends it to
// a view. Three passes read the same lines: the first finds the name width, the second registers
// procedures and file-level declarations, and the third counts headers and scans the words. The
// order matters, since scopes are padded to the name width before they enter the table, and the
// table holds the registered names before the main scan starts. The entry width grows through the
// second and third passes and then sets the table's layout.
struct census {
    long long functions = 0, cfunctions = 0, csubs = 0, subroutines = 0, fonts = 0;
};

// The prefix is given in lower case. Its closing space asks for a further word, so a trimmed line
// holding just "sub" does not match "sub ".
bool begins_with(text_view trimmed, text_view prefix) { return lowers_to(trimmed.substr(0, prefix.size()), prefix); }

text summary_block(const census& c) {
    long long total = c.functions + c.subroutines + c.cfunctions + c.csubs + c.fonts;
    return u"Functions:   " + decimal_text(c.functions) + u"\r\nCFunctions:  " + decimal_text(c.cfunctions) +
           u"\r\nCsubs:       " + decimal_text(c.csubs) + u"\r\nSubroutines: " + decimal_text(c.subroutines) +
           u"\r\nFonts:       " + decimal_text(c.fonts) + u"\r\nTotal:       " + decimal_text(total);
}

int width_pass(const std::vector<text_view>& lines) {
    // The length of " Global", so that label fits even when the procedure names are shorter or
    // there are none.
    int name_width = 7;
    for (text_view line : lines)
        if (is_procedure_start(line)) name_width = std::max(name_width, length(procedure_name(line)));
    return name_width;
}

void registration_pass(const std::vector<text_view>& lines, variable_table& table, scan_inputs& inputs,
                       int name_width, int& entry_width) {
    const text global_scope = pad_right(u" Global", name_width);
    bool in_procedure = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text_view line = lines[i];
        int line_number = static_cast<int>(i + 1);
        if (is_procedure_start(line)) {
            in_procedure = true;
            entry_width = std::max(entry_width, register_procedure(table, text(line) + u" ", pad_right(procedure_name(line), name_width), line_number));
        } else if (is_block_end(line)) {
            // The end of a block of any kind closes the procedure, and dim and const lines count
            // as global again from the next line on.
            in_procedure = false;
        }
        if (!in_procedure && is_declaration(line))
            entry_width = std::max(entry_width, scan_line(table, inputs, text(line) + u" ", global_scope, line_number));
    }
}

census main_pass(const std::vector<text_view>& lines, variable_table& table, scan_inputs& inputs, int name_width,
                 int& entry_width) {
    census counts;
    bool code_block = false, font_block = false, skip = false;
    text current_procedure = u"!";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text trimmed = trim(lines[i]);
        if (trimmed.empty() || trimmed[0] == u'\'') continue;
        if (code_block || font_block) skip = true;
        if (begins_with(trimmed, u"sub ")) ++counts.subroutines;
        if (begins_with(trimmed, u"function ")) ++counts.functions;
        if (begins_with(trimmed, u"cfunction ")) { ++counts.cfunctions; code_block = true; }
        if (begins_with(trimmed, u"csub ")) { ++counts.csubs; code_block = true; }
        if (begins_with(trimmed, u"definefont ")) { ++counts.fonts; font_block = true; }
        if (is_procedure_start(trimmed)) current_procedure = procedure_name(trimmed);
        // The end line is not scanned; it puts the scope back to "!" and lifts the skipping.
        if (is_block_end(trimmed)) {
            current_procedure = u"!";
            code_block = font_block = skip = false;
        } else if (!skip) {
            trimmed.push_back(u' ');
            entry_width = std::max(entry_width, scan_line(table, inputs, trimmed, pad_right(current_procedure, name_width),
                                                          static_cast<int>(i + 1)));
        }
    }
    return counts;
}

}  // namespace

void analyse_source(text_view source, report_view& view, const keyword_list& keywords) {
    text summary, table_text;
    {
        variable_table table;
        int name_width = 7, entry_width = 8;
        {
            text source_without_cr;
            const std::vector<text_view> lines = source_lines(source, source_without_cr);
            name_width = width_pass(lines);
            // The two extra characters are the backslash and space that follow the padded scope: a
            // name width of 7 gives labels of 9.
            table.scope_label_width = name_width + 2;
            scan_inputs inputs{keywords, pad_right(u" Global", name_width) + u"\\ "};
            registration_pass(lines, table, inputs, name_width, entry_width);
            summary = summary_block(main_pass(lines, table, inputs, name_width, entry_width));
        }  // the lines go before the table text is made
        table_text = build_report_table(table, name_width, entry_width);
    }  // and the table before the report is appended
    view.append_line(u"");
    view.append_line(summary);
    view.append_line(u"");
    view.append_line(table_text);
}

}  // namespace zp
