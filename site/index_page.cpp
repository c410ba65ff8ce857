// index.html: the filter first, so that its results stand in view, then the
// summary, the procedures, the globals and the cross-reference table (the
// first rows of each; the rest on pages of their own), and the call graph.

#include "analysis/diagnostics.h"
#include "files/relative_names.h"
#include "formats/visible_text.h"
#include "site/page_frame.h"
#include "site/site_pages.h"

namespace zp {

namespace {

// Each table's share of index.html, which is kept small so that it loads
// at once; its continuation pages hold more.
constexpr std::size_t index_table_bytes = 400'000;

// Row k of the procedures table. The six cells must stay in the order of the column heads that
// write_index_page passes for this table.
void procedure_row(const site_context& site, std::string& out, std::size_t k) {
    const procedure_entry& p = site.model.procedures[k];
    out += "<tr><td>";
    append_html_escaped(out, procedure_kind_name(p.kind));
    out += "</td><td>";
    std::string shown;
    append_name(shown, procedure_name(site.model, p));
    // A procedure without a symbol gives -1, as does an index past the end of the list. Its name
    // then links straight to its header line.
    const int s = k < site.symbols.procedure_symbols.size() ? site.symbols.procedure_symbols[k] : -1;
    if (s >= 0) {
        site.symbol_link(out, static_cast<std::uint32_t>(s), shown);
    } else {
        out += "<a href=\"";
        site.line_href(out, p.header_line);
        out += "\">" + shown + "</a>";
    }
    out += "</td><td class=\"n\">";
    site.line_link(out, p.header_line);
    out += "</td><td class=\"n\">";
    // calls_in and calls_out are indexed by procedure like model.procedures, so k serves for all
    // three.
    append_number(out, site.calls_in[k]);
    out += "</td><td class=\"n\">";
    append_number(out, site.calls_out[k]);
    out += "</td><td><a href=\"";
    site.calls_href(out, static_cast<int>(k));
    out += "\">callers and callees</a></td></tr>\n";
}

// k is a symbol number here, not a row number: the caller maps rows to symbols through its list of
// globals.
void global_row(const site_context& site, std::string& out, std::uint32_t k) {
    const symbol& s = site.symbols.symbols[k];
    out += "<tr><td>";
    std::string shown;
    append_name(shown, symbol_name(site.model, s));
    site.symbol_link(out, k, shown);
    out += "</td><td class=\"n\">";
    if (s.declaration.line > 0) site.line_link(out, s.declaration.line);
    out += "</td><td class=\"n\"><a href=\"";
    site.references_href(out, k);
    out += "\">";
    // Counts occurrences, not lines: a global used three times in one line adds 3 here, while the
    // names page lists that line once.
    append_number(out, static_cast<long long>(s.occurrences.size()));
    out += "</a></td></tr>\n";
}

// The scope column of a cross-reference row. s is the row's symbol number, negative when it has
// none; the scope is then written without a link, since the procedure is found through the symbol.
void scope_cell(const site_context& site, std::string& out, const xref_row& row, int s) {
    out += "<td>";
    const symbol* sym = s >= 0 ? &site.symbols.symbols[s] : nullptr;
    // A row with no name whose symbol is a procedure stands for that procedure itself, so the link
    // goes to sym->procedure. Another row in a procedure, say one for a local, links to the
    // procedure its symbol is scoped in. Rows of other scopes give -1 and stay plain text.
    const int procedure = row.scope != scope_kind::procedure || !sym ? -1
                          : sym->kind == symbol_kind::procedure && row.name_length == 0 ? sym->procedure
                                                                                        : sym->scope.procedure;
    if (procedure >= 0) {
        out += "<a href=\"";
        site.line_href(out, site.model.procedures[procedure].header_line);
        out += "\">";
        append_name(out, scope_text(site.model, row));
        out += "</a>";
    } else {
        append_html_escaped(out, scope_text(site.model, row));
    }
    out += "</td>";
}

void xref_row_html(const site_context& site, std::string& out, std::size_t r) {
    const xref_row& row = site.model.rows[r];
    const int s = site.row_symbols[r];
    out += "<tr>";
    scope_cell(site, out, row, s);
    out += "<td>";
    if (row.name_length) {
        std::string shown;
        append_html_escaped(shown, row_name(site.model, row));
        if (s >= 0) site.symbol_link(out, static_cast<std::uint32_t>(s), shown);
        else out += shown;
    }
    out += "</td><td>";
    append_html_escaped(out, shown_marker_text(row.marker));
    out += "</td><td class=\"refs\">";
    site.line_links(out, row_lines(site.model, row), max_row_references);
    out += "</td></tr>\n";
}

// The files the program includes that could not be read, with the reason.
void missing_files(const site_context& site, std::string& out) {
    // Returns before the heading, so that a program without include problems gets no empty
    // section.
    if (site.program.problems.empty()) return;
    out += "<section id=\"unread\" class=\"note\">\n<h2>Files that could not be read</h2>\n<ul>\n";
    for (const include_problem& problem : site.program.problems) {
        out += "<li>";
        append_html_escaped(out, relative_file_name(problem.path, site.program.files[0]));
        out += ", included at <a href=\"";
        site.file_line_href(out, problem.file, problem.line);
        out += "\">";
        site.file_line_reference(out, problem.file, problem.line);
        out += "</a>: ";
        append_html_escaped(out, include_problem_reason(site.program, problem));
        out += "</li>\n";
    }
    out += "</ul>\n</section>\n";
}

// "12 diagnostics (2 errors, 7 warnings, 3 notes)", a link to their page.
void diagnostics_summary(const site_context& site, std::string& out) {
    const std::size_t total = site.diagnostics.size();
    out += "<p id=\"diagnostics-total\">";
    if (total == 0) {
        out += "No diagnostics.</p>\n";
        return;
    }
    out += "<a href=\"diagnostics.html\">";
    append_count(out, total);
    out += total == 1 ? " diagnostic</a>" : " diagnostics</a>";
    std::size_t counts[5] = {};
    // The remainder keeps the index inside the five counters whatever value the severity has.
    for (const diagnostic& d : site.diagnostics) ++counts[static_cast<std::size_t>(d.severity) % 5];
    // Opens the list before the first count shown and becomes a comma after it, so a severity with
    // no diagnostics leaves no gap: 2 errors and 3 notes give "(2 errors, 3 notes)".
    const char* separator = " (";
    for (diagnostic_severity severity : {diagnostic_severity::error, diagnostic_severity::warning,
                                         diagnostic_severity::note, diagnostic_severity::hint}) {
        const std::size_t n = counts[static_cast<std::size_t>(severity)];
        if (n == 0) continue;
        out += separator;
        append_count(out, n);
        out += ' ';
        out += severity_name(severity);
        if (n > 1) out += 's';
        separator = ", ";
    }
    out += ").</p>\n";
}

// What paged_table needs to know of one table. id serves as the section's element id and as the
// stem of the later pages' names. row appends the row of the given number to the given string;
// cut_into_pages may run it on several workers at once, so it must not change anything that rows
// share.
struct index_table {
    const char* id;
    const char* heading;
    const char* columns;  // the header row's cells
    std::size_t total;
    std::function<void(std::string&, std::size_t)> row;
};

// The table's first page into `index`; the others, each a page of its own.
void paged_table(site_context& site, std::string& index, const index_table& t, std::string_view program_name) {
    // The same id is anchor and stem, so the way back from a later page is, for example,
    // index.html#procedures.
    const table_pages pages{"index.html", t.id, t.id, t.total};
    auto table = [&](std::string& out, std::size_t page, std::size_t first, std::size_t end, const std::string& rows) {
        out += "<section class=\"paged\" id=\"";
        out += t.id;
        out += "\">\n<h2>";
        out += t.heading;
        out += "</h2>\n";
        append_pager(out, pages, page, first, end, end < t.total);
        out += "<table>\n<thead><tr>";
        out += t.columns;
        out += "</tr></thead>\n<tbody>\n";
        out += rows;
        out += "</tbody>\n</table>\n";
        append_pager(out, pages, page, first, end, end < t.total);
        out += "</section>\n";
    };
    // The byte limit passed here holds for page 0 alone; later pages are cut at max_page_bytes.
    cut_into_pages(
        t.total, index_table_bytes, site.options.threads, t.row,
        [&](std::size_t page, std::size_t first, std::size_t end, std::string& rows) {
            // Page 0 becomes part of index.html, which is still being built, so it is appended and
            // not emitted here.
            if (page == 0) {
                table(index, page, first, end, rows);
                return;
            }
            // One buffer serves the later pages in turn. That works because cut_into_pages calls
            // this for one page at a time, and the page is emitted before the next call clears it.
            std::string& out = site.page_buffer;
            out.clear();
            begin_page(out, std::string(t.heading) + " of " + std::string(program_name) + ", page " +
                                std::to_string(page + 1), true);
            out += "<h1>";
            out += t.heading;
            out += " of ";
            out += program_name;
            out += "</h1>\n";
            filter_box(out);
            table(out, page, first, end, rows);
            end_page(out);
            site.emit(table_page_name(pages.first, pages.stem, page), out);
        });
}

}  // namespace

// Runs after write_names_pages, which records the page each symbol's row landed on. The three
// paged_table calls emit their later pages on the way, so index.html itself goes out after them.
void write_index_page(site_context& site) {
    const xref_model& model = site.model;
    // Goes into the markup as it stands, so file_names has to hold escaped names. The first entry
    // must exist; html_output adds a file when the program lists none.
    const std::string& program_name = site.file_names[0];
    std::string out;
    // Room for a first page of 400,000 bytes from each of the three tables and as much again for
    // the rest. It is no limit: the string still grows when needed.
    out.reserve(4 * index_table_bytes);
    begin_page(out, "Cross-reference of " + program_name, true);
    out += "<h1>Cross-reference of " + program_name + "</h1>\n<p>";
    append_count(out, static_cast<std::size_t>(model.line_count));
    out += model.line_count == 1 ? " line" : " lines";
    out += " in ";
    append_number(out, static_cast<long long>(site.program.files.size()));
    out += site.program.files.size() == 1 ? " file:</p>\n" : " files:</p>\n";
    out += "<ul class=\"files\">\n";
    for (std::size_t k = 0; k < site.program.files.size(); ++k) {
        // The source pages are written later, so the name of each file's first page has to be
        // settled before this point.
        out += "<li><a href=\"" + site.sources[k].pages[0] + "\">";
        out += site.file_names[k];
        out += "</a></li>\n";
    }
    out += "</ul>\n";
    missing_files(site, out);
    diagnostics_summary(site, out);
    filter_box(out);

    out += "<section id=\"summary\" class=\"paged\">\n<h2>Summary</h2>\n<table class=\"summary\">\n<tr>";
    const std::pair<const char*, long long> census[] = {
        {"Functions", model.census.functions}, {"CFunctions", model.census.cfunctions},
        {"Csubs", model.census.csubs},         {"Subroutines", model.census.subroutines},
        {"Fonts", model.census.fonts},         {"Total", model.census.total()}};
    for (const auto& [label, value] : census) {
        out += "<th>";
        out += label;
        out += "</th>";
    }
    out += "</tr>\n<tr>";
    for (const auto& [label, value] : census) {
        out += "<td class=\"n\">";
        append_number(out, value);
        out += "</td>";
    }
    out += "</tr>\n</table>\n</section>\n";

    paged_table(site, out,
                {"procedures", "Procedures",
                 "<th>Kind</th><th>Name</th><th>Header line</th><th>Callers</th><th>Callees</th><th>Calls</th>",
                 model.procedures.size(), [&](std::string& row, std::size_t k) { procedure_row(site, row, k); }},
                program_name);
    // Symbol numbers of the globals, in symbol order. If symbols 3 and 7 are the globals, row 0 of
    // the table shows symbol 3 and row 1 shows symbol 7.
    std::vector<std::uint32_t> globals;
    for (std::uint32_t k = 0; k < site.symbols.symbols.size(); ++k)
        if (site.symbols.symbols[k].kind == symbol_kind::global) globals.push_back(k);
    paged_table(site, out,
                {"globals", "Globals", "<th>Name</th><th>Declared in line</th><th>References</th>", globals.size(),
                 [&](std::string& row, std::size_t k) { global_row(site, row, globals[k]); }},
                program_name);
    paged_table(site, out,
                {"xref", "Cross-reference", "<th>Scope</th><th>Name</th><th>Type</th><th>Referred to in line</th>",
                 model.rows.size(), [&](std::string& row, std::size_t r) { xref_row_html(site, row, r); }},
                program_name);
    graph_section(site, out);
    end_page(out);
    site.emit("index.html", out);
}

}  // namespace zp
