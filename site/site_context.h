// What every page of the site is made from: the program, its symbols and
// call graph, the names of the pages, and where each thing is shown, so that
// a page links to any line, name or procedure without knowing how the other
// pages are cut. Built once; the pages only read it, and the pages of the
// names and of the calls fill in the page each of their rows landed on
// before the pages that link to those rows are made.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/diagnostics.h"
#include "analysis/program_includes.h"
#include "analysis/symbols.h"
#include "formats/call_graph.h"
#include "site/html_output.h"

namespace zp {

// A source file's pages: each holds the lines from its first line on, up to
// the next part's first line.
struct source_parts {
    std::vector<std::string> pages;
    std::vector<int> first_lines;
};

// A definition shown at the top of the source page that holds it.
struct file_definition {
    int line, column;  // in its file; procedures' column is 0
    enum kind_type : unsigned char { procedure, font, global, label } kind;
    std::uint32_t index;  // a procedure or font: its index in the model; a global or label: its symbol
};

// The source part a link is written on, if any: a link to a line of the same
// part is its fragment alone.
struct link_origin {
    int file = -1;
    std::size_t part = 0;
};

struct site_context {
    const xref_model& model;
    const expanded_program& program;
    const std::vector<text>& file_texts;
    const keyword_list& keywords;
    const html_options& options;
    const page_sink& sink;
    symbol_table symbols;

    std::vector<std::string> file_names = {};  // per file, escaped: the path from the main file's folder
    std::vector<std::string> file_labels = {}; // the same in plain UTF-8, for the drawings
    std::vector<text> relative_names = {};     // the same as text
    std::vector<source_parts> sources = {};    // per file
    std::vector<std::string> graph_pages = {}; // per file: the page of the graph of its procedures
    // Per procedure: the page of the graph of its callers and callees; empty for one without calls.
    std::vector<std::string> procedure_graph_pages = {};
    std::vector<std::vector<file_definition>> definitions = {};  // per file, in line order

    std::vector<std::string> symbol_targets = {};  // each declared symbol's declaration; empty for the others
    std::vector<std::string> symbol_titles = {};   // each symbol's tooltip, escaped
    std::vector<int> row_symbols = {};             // per model row: its symbol, or -1
    std::vector<int> symbol_pages = {};            // the names page each symbol's row is on
    std::vector<int> call_pages = {};              // the calls page each procedure is on
    std::vector<text> documentation = {};          // per procedure: its documentation comments

    call_graph graph = {};                               // node k: procedure k; then the main program
    std::vector<int> node_files = {};                    // per node: the file of its header
    std::vector<long long> calls_in = {}, calls_out = {};     // per node: its callers, its callees
    std::vector<std::vector<int>> callers = {}, callees = {}; // per node: the other ends of its edges
    // Per procedure: its calls (indexes into symbols.calls) in source order.
    std::vector<std::vector<std::uint32_t>> call_sites = {};

    text line_storage = {};
    std::vector<text_view> lines = {};  // the expanded program's lines
    // The program's diagnostics at the asked severities, in source order.
    std::vector<diagnostic> diagnostics = {};

    std::vector<std::string> notes = {};
    std::string failure = {};  // the first page the sink could not take

    // A page's bytes, kept from page to page so that its memory is reused.
    std::string page_buffer = {};

    // Hands a page to the sink unless an earlier one failed.
    void emit(std::string_view name, std::string_view bytes);

    line_origin origin(int line) const;
    // The page and anchor of a line of the expanded program, or of a file's own line.
    void line_href(std::string& out, int line, link_origin from = {}) const;
    void file_line_href(std::string& out, int file, int line, link_origin from = {}) const;
    // "12" in a program of one file, "sprites.inc:12" in one of several.
    void line_reference(std::string& out, int line) const;
    void file_line_reference(std::string& out, int file, int line) const;
    void line_link(std::string& out, int line) const;
    // Links to the `referred` lines (of the expanded program), at most `most`, the rest
    // counted; in a program of several files grouped by file, each file named once.
    void line_links(std::string& out, std::span<const int> referred, std::size_t most) const;
    // A link to a symbol with its kind's class and its tooltip, around `shown` (escaped).
    void symbol_link(std::string& out, std::uint32_t s, std::string_view shown, bool declaration = false,
                     link_origin from = {}) const;
    // The same link to `href`.
    void symbol_link_to(std::string& out, std::uint32_t s, std::string_view href, std::string_view shown) const;
    // Where a link to a symbol leads: its declaration, or its row of the names pages.
    void symbol_href(std::string& out, std::uint32_t s, link_origin from = {}) const;
    void references_href(std::string& out, std::uint32_t s) const;
    void calls_href(std::string& out, int procedure) const;
    // The source line's text, cut to `most` characters, escaped.
    void line_excerpt(std::string& out, int line, std::size_t most = 80) const;
    bool several_files() const { return program.files.size() > 1; }
};

// Table pages of at most this many rows; a page is also closed once it holds
// about max_page_bytes, so that no page grows past 5 MB.
inline constexpr std::size_t max_table_rows = 2000;
inline constexpr std::size_t max_page_bytes = 4'000'000;
// A row lists at most this many line references; the rest are counted.
inline constexpr std::size_t max_row_references = 5000;
// Source files are shown in parts of at most this many lines and characters.
inline constexpr int max_part_lines = 5000;
inline constexpr std::size_t max_part_characters = 600'000;
// Up to this many procedures the index draws the whole call graph; above it,
// the graph of the files, and each file's procedures on a page of their own.
inline constexpr std::size_t max_index_graph_procedures = 100;
// A procedure's own graph shows at most this many of its callers and callees, near ones first.
inline constexpr std::size_t max_neighbourhood_nodes = 60;

// The name of page k (0-based) of a table whose first page is `first` and whose others are `stem`-N.html.
std::string table_page_name(std::string_view first, std::string_view stem, std::size_t k);

// Notes and hints are shown only when the reader asks for them.
inline bool is_note(diagnostic_severity severity) {
    return severity == diagnostic_severity::note || severity == diagnostic_severity::hint;
}

// A name escaped, "(no name)" for the empty one.
void append_name(std::string& out, text_view name);

// CSS class of a symbol kind, as the pages colour names.
std::string kind_class(symbol_kind kind);

// Fills in everything but the pages of the names and the calls.
void prepare_site(site_context& site);

}  // namespace zp
