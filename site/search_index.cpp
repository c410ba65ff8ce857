// The filter's index: every symbol's name and five numbers (kind, scope,
// page and line of its declaration, and its names page), in files of at
// most about search_part_bytes, each calling zpSearch.add(...). The first
// also holds the tables the numbers point into.

#include <algorithm>

#include "analysis/dialect_kinds.h"
#include "formats/visible_text.h"
#include "site/site_pages.h"

namespace zp {

namespace {

// Writes the symbol index as a run of script files, each a single zpSearch.add call.
// write_search_index walks the symbols once and grows two texts side by side, one name and five
// numbers per symbol, emitting both when their joint length reaches this limit. The script can
// pair them only by position, so both must be appended in symbol order. append_tables has to run
// first, because it also fills first_page, which turns a file and its part into a position in the
// pages table.
constexpr std::size_t search_part_bytes = 3'000'000;

// A JavaScript string literal; the characters a page may not hold are shown
// as the pages show them.
void append_js_string(std::string& out, std::string_view utf8) {
    // Only quote, backslash and tab are handled here and all else is copied as it is, so the text
    // must be free of line breaks beforehand.
    out += '"';
    for (char c : utf8) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\t') {
            out += "\\t";
            continue;
        }
        out += c;
    }
    out += '"';
}

void append_js_text(std::string& out, text_view t, std::string& scratch) {
    scratch.clear();
    append_visible_utf8(scratch, t);
    append_js_string(out, scratch);
}

int kind_code(const site_context& site, const symbol& s) { return static_cast<int>(shown_kind_of(site.model, s).kind); }

// One array of the table of shown kinds' texts, in the order of the kind codes.
void append_kind_texts(std::string& out, const char* name, text_view shown_kind_entry::*field) {
    out += name;
    out += ":[";
    for (const shown_kind_entry& entry : shown_kinds) {
        if (&entry != shown_kinds) out += ',';
        append_js_string(out, utf8_bytes(entry.*field));
    }
    out += "],";
}

// The tables of the first part: kinds and their classes, source pages and
// their files, procedures' symbols and the calls page of each.
void append_tables(const site_context& site, std::string& out, std::vector<int>& first_page) {
    append_kind_texts(out, "kinds", &shown_kind_entry::word);
    append_kind_texts(out, "classes", &shown_kind_entry::css_class);
    append_kind_texts(out, "within", &shown_kind_entry::scope_word);
    out += "\nseveral:";
    out += site.several_files() ? "true" : "false";
    out += ",files:[";
    for (std::size_t f = 0; f < site.file_labels.size(); ++f) {
        if (f) out += ',';
        append_js_string(out, site.file_labels[f]);
    }
    out += "],\npages:[";
    std::string files = ",\npageFiles:[";
    int page = 0;
    for (std::size_t f = 0; f < site.sources.size(); ++f) {
        first_page.push_back(page);
        for (const std::string& name : site.sources[f].pages) {
            if (page++) out += ',', files += ',';
            append_js_string(out, name);
            append_number(files, static_cast<long long>(f));
        }
    }
    out += ']';
    out += files;
    out += "],\nprocs:[";
    for (std::size_t k = 0; k < site.model.procedures.size(); ++k) {
        if (k) out += ',';
        append_number(out, k < site.symbols.procedure_symbols.size() ? site.symbols.procedure_symbols[k] : -1);
    }
    out += "],\ncallPages:[";
    for (std::size_t k = 0; k < site.call_pages.size(); ++k) {
        if (k) out += ',';
        append_number(out, site.call_pages[k]);
    }
    out += "],\n";
}

}  // namespace

void write_search_index(site_context& site) {
    const std::vector<symbol>& symbols = site.symbols.symbols;
    std::vector<int> first_page;
    std::string names, data, scratch, head;
    append_tables(site, head, first_page);
    std::size_t part = 0, k = 0;
    // The body runs once even without symbols, so the tables are still written.
    do {
        names.clear();
        data.clear();
        for (; k < symbols.size() && names.size() + data.size() < search_part_bytes; ++k) {
            const symbol& s = symbols[k];
            // Even an empty name adds its two quotes, so this one test is right for both lists.
            if (!names.empty()) names += ',', data += ',';
            append_js_text(names, symbol_name(site.model, s), scratch);
            append_number(data, kind_code(site, s));
            data += ',';
            const int scope = s.scope.kind == scope_kind::global ? -2 : s.scope.kind == scope_kind::main_level ? -1
                                                                                                               : s.scope.procedure;
            // Scope is -2 for global, -1 for the main level, else the procedure's number; a
            // procedure itself counts as global.
            append_number(data, s.kind == symbol_kind::procedure ? -2 : scope);
            data += ',';
            if (s.declaration.line > 0) {
                const line_origin o = site.origin(s.declaration.line);
                const source_parts& parts = site.sources[o.file];
                const std::size_t in_file =
                    std::upper_bound(parts.first_lines.begin(), parts.first_lines.end(), o.line) -
                    parts.first_lines.begin() - 1;
                append_number(data, first_page[o.file] + static_cast<long long>(in_file));
                data += ',';
                append_number(data, o.line);
            } else {
                // Fills both places, so that each symbol keeps five numbers.
                data += "-1,0";
            }
            data += ',';
            append_number(data, site.symbol_pages[k]);
        }
        std::string out = "zpSearch.add({";
        if (part == 0) out += head;
        out += "more:";
        out += k < symbols.size() ? "true" : "false";
        out += ",\nnames:[" + names + "],\ndata:[" + data + "]});\n";
        site.emit("search-" + std::to_string(++part) + ".js", out);
    } while (k < symbols.size() && site.failure.empty());
}

}  // namespace zp
