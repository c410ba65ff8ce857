// The pages of the site, each made by one function from the site's context
// and handed to its sink. They are made in this order: the names pages and
// the calls pages first (they fix which page each name's and procedure's
// row is on), then the index, the source pages, the file graphs and the
// search index.
#pragma once

#include <string>

#include "site/site_context.h"

namespace zp {

// symbols.html and its continuation pages: every name with its kind, scope,
// declaration and references.
void write_names_pages(site_context& site);

// Which calls page each procedure's section is on, before any page is made.
void plan_calls_pages(site_context& site);

// calls.html and its continuation pages: each procedure's callers and callees, drawn and listed.
void write_calls_pages(site_context& site);

// index.html: the filter, the summary, the procedures, the globals, the
// cross-reference table (each continued on pages of its own) and the call graph.
void write_index_page(site_context& site);

// The call graph as the index shows it: the whole graph, or above
// max_index_graph_procedures the graph of the files.
void graph_section(site_context& site, std::string& out);

// graph-FILE.html for each file, when the index shows the graph of the files.
void write_file_graph_pages(site_context& site);

// diagnostics.html and its continuation pages: the counts per code and
// severity, then each diagnostic, file by file, linked to its line.
void write_diagnostics_pages(site_context& site);

// Which procedures get a graph of their own (those with calls), and its page's name.
void name_procedure_graph_pages(site_context& site);

// callgraph-N.html for each procedure with calls: its callers and callees two levels out.
void write_procedure_graph_pages(site_context& site);

// The parts of each source file: its definitions and its lines.
void write_source_pages(site_context& site);

// search-N.js: every name, its kind, scope, declaration and names page, for the filter.
void write_search_index(site_context& site);

}  // namespace zp
