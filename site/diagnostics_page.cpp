// diagnostics.html and its continuation pages: how many diagnostics of each
// code and severity the program has, then each one, file by file, linked to
// its line. Notes are listed only when the reader asks (the page's toggle).

#include <algorithm>
#include <map>

#include "formats/visible_text.h"
#include "site/page_frame.h"
#include "site/site_pages.h"

namespace zp {

namespace {

// Pairs a diagnostic with the place of its line in the file it came from. `found` points into
// site.diagnostics, so that list must not change while the pages are made.
struct placed_diagnostic {
    line_origin where;
    const diagnostic* found;
};

// The map sorts the rows by code name and then by severity; a code found with two severities gets
// two rows. Its keys are views, so the names must outlive the table.
void counts_table(const site_context& site, std::string& out) {
    std::map<std::pair<std::string_view, diagnostic_severity>, std::size_t> counts;
    for (const diagnostic& d : site.diagnostics) ++counts[{diagnostic_code_name(d.code), d.severity}];
    out += "<table class=\"counts\">\n<thead><tr><th>Code</th><th>Severity</th><th>Diagnostics</th></tr></thead>\n<tbody>\n";
    for (const auto& [key, n] : counts) {
        out += is_note(key.second) ? "<tr class=\"m-note\"><td>" : "<tr><td>";
        out += key.first;
        out += "</td><td>";
        out += severity_name(key.second);
        out += "</td><td class=\"n\">";
        append_count(out, n);
        out += "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n";
}

}  // namespace

void write_diagnostics_pages(site_context& site) {
    std::vector<placed_diagnostic> placed;
    placed.reserve(site.diagnostics.size());
    for (const diagnostic& d : site.diagnostics) placed.push_back({site.origin(d.at.line), &d});
    // The stable sort keeps diagnostics of the same line in the order they have in
    // site.diagnostics. The row code below needs each file's diagnostics side by side, or a file's
    // heading would appear more than once.
    std::stable_sort(placed.begin(), placed.end(), [](const placed_diagnostic& a, const placed_diagnostic& b) {
        return a.where.file != b.where.file ? a.where.file < b.where.file : a.where.line < b.where.line;
    });
    std::size_t notes = 0;
    for (const diagnostic& d : site.diagnostics) notes += is_note(d.severity);
    const std::size_t total = placed.size();
    const table_pages table{"diagnostics.html", "list", "diagnostics", total, "Diagnostics"};
    // A row is headed by its file's name when it is the file's first.
    auto row = [&](std::string& out, std::size_t k) {
        const placed_diagnostic& p = placed[k];
        const bool note = is_note(p.found->severity);
        // Looking at placed[k - 1] rather than at what was last written makes a row depend on k
        // alone, so rows can be made in any order; k == 0 is tested first because it has no
        // predecessor.
        if (k == 0 || placed[k - 1].where.file != p.where.file) {
            out += "<tr class=\"file\"><th colspan=\"3\">";
            if (p.where.file >= 0 && static_cast<std::size_t>(p.where.file) < site.file_names.size())
                out += site.file_names[p.where.file];
            out += "</th></tr>\n";
        }
        out += note ? "<tr class=\"m-note\"><td class=\"n\"><a href=\"" : "<tr><td class=\"n\"><a href=\"";
        site.file_line_href(out, p.where.file, p.where.line);
        if (note) out += "+notes";
        out += "\">";
        site.file_line_reference(out, p.where.file, p.where.line);
        out += "</a></td><td><span class=\"dg dg-";
        out += severity_name(p.found->severity);
        out += "\">";
        out += severity_name(p.found->severity);
        out += "</span></td><td>";
        // The message is escaped, while severity and code names are written as they stand and so
        // must hold no character that HTML treats as markup.
        append_html_escaped(out, p.found->message);
        out += " [";
        out += diagnostic_code_name(p.found->code);
        out += "]</td></tr>\n";
    };
    cut_into_pages(total, max_page_bytes, site.options.threads, row,
                   [&](std::size_t page, std::size_t first, std::size_t end, std::string& rows) {
                       // The pages are built in the one page_buffer, so this must not run for two
                       // pages at once.
                       std::string& out = site.page_buffer;
                       out.clear();
                       begin_page(out, page == 0 ? std::string("Diagnostics")
                                                 : "Diagnostics, page " + std::to_string(page + 1), false);
                       out += "<h1>Diagnostics of " + site.file_names[0] + "</h1>\n";
                       if (total == 0) out += "<p>The program has no diagnostics.</p>\n";
                       // The count covers the notes of the whole program, not those of this page,
                       // and the toggle appears on continuation pages too.
                       if (notes > 0) {
                           out += "<p class=\"notes-toggle\" hidden><label><input type=\"checkbox\" id=\"show-notes\"> "
                                  "Show the notes (";
                           append_count(out, notes);
                           out += ")</label></p>\n";
                       }
                       if (page == 0 && total > 0) counts_table(site, out);
                       // With nothing to list there is no table and no pager, and the page is
                       // written under the first name.
                       if (total == 0) {
                           end_page(out);
                           site.emit(table.first, out);
                           return;
                       }
                       append_paged_table(out, table, page, first, end, end < total, "<section id=\"list\">\n",
                                          "<table class=\"diagnostics\">\n<thead><tr><th>Line</th><th>Severity</th>"
                                          "<th>Message</th></tr></thead>\n<tbody>\n",
                                          rows);
                       end_page(out);
                       site.emit(table_page_name(table.first, table.stem, page), out);
                   });
}

}  // namespace zp
