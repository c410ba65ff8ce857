// The names pages: one row per symbol, in the order the symbols were found.

#include <algorithm>

#include "formats/visible_text.h"
#include "site/page_frame.h"
#include "site/site_pages.h"

namespace zp {

namespace {

// A row does not know its page: a name never declared links to its own row by its fragment.
void names_row(const site_context& site, std::string& out, std::uint32_t k) {
    // Symbol k is row k, and the row's id, S followed by k, is what the references links of the
    // filter's results point to.
    const symbol& s = site.symbols.symbols[k];
    out += "<tr id=\"S";
    append_number(out, k);
    out += "\"><td>";
    std::string shown;
    append_name(shown, symbol_name(site.model, s));
    if (s.declaration.line > 0) {
        site.symbol_link(out, k, shown);
    } else {
        std::string self = "#S";
        append_number(self, k);
        site.symbol_link_to(out, k, self, shown);
    }
    out += "</td><td>";
    append_html_escaped(out, symbol_kind_name(s.kind));
    out += "</td><td>";
    if (s.scope.kind == scope_kind::global) out += "Global";
    else if (s.scope.kind == scope_kind::main_level || s.scope.procedure < 0) out += "main program";
    else append_name(out, procedure_name(site.model, site.model.procedures[s.scope.procedure]));
    out += "</td><td class=\"n\">";
    if (s.declaration.line > 0) site.line_link(out, s.declaration.line);
    if (s.kind == symbol_kind::procedure && s.procedure >= 0) {
        out += " <a class=\"xr\" href=\"";
        site.calls_href(out, s.procedure);
        out += "\">callers and callees</a>";
    }
    out += "</td><td class=\"refs\">";
    std::vector<int> lines;
    for (const word_position& p : s.occurrences)
        if (lines.empty() || lines.back() != p.line) lines.push_back(p.line);
    site.line_links(out, lines, max_row_references);
    out += "</td></tr>\n";
}

}  // namespace

// html_output runs this before the calls, index and source pages, because it settles which page
// each symbol's row is on.
void write_names_pages(site_context& site) {
    const std::size_t total = site.symbols.symbols.size();
    // Links back to page 0 go to symbols.html#names, the id of the section opened below; the later
    // pages take their names from the stem "symbols".
    const table_pages table{"symbols.html", "names", "symbols", total, "Names"};
    cut_into_pages(
        total, max_page_bytes, site.options.threads,
        [&](std::string& out, std::size_t k) { names_row(site, out, static_cast<std::uint32_t>(k)); },
        [&](std::size_t page, std::size_t first, std::size_t end, std::string& rows) {
            // Rows and symbols share their numbers, so the range of rows on this page is also the
            // range of symbols to mark. symbol_pages must already have an entry per symbol. No row
            // callback runs meanwhile, as cut_into_pages finishes a block of rows before it calls
            // this.
            std::fill(site.symbol_pages.begin() + first, site.symbol_pages.begin() + end, static_cast<int>(page));
            std::string& out = site.page_buffer;
            out.clear();
            begin_page(out, page == 0 ? std::string("Names") : "Names, page " + std::to_string(page + 1), true);
            out += "<h1>Names and their references</h1>\n";
            filter_box(out);
            append_paged_table(out, table, page, first, end, end < total, "<section class=\"paged\" id=\"names\">\n",
                               "<table>\n<thead><tr><th>Name</th><th>Kind</th><th>Scope</th><th>Declared in line</th>"
                               "<th>Referred to in line</th></tr></thead>\n<tbody>\n",
                               rows);
            end_page(out);
            site.emit(table_page_name(table.first, table.stem, page), out);
        });
}

}  // namespace zp
