// Writing the pages of the site: each page is built as UTF-8 in one string,
// every name and source character escaped on the way, in time linear in the
// program (the only sorting is of each file's counted words and of the calls).

#include "cli/html_output.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "analysis/source_lines.h"
#include "analysis/symbols.h"
#include "cli/dot_output.h"
#include "cli/graphviz.h"
#include "cli/html_text.h"
#include "cli/syntax_colour.h"

namespace zp {

namespace {

// Turns an analysed program into the HTML pages of its cross-reference, held in memory and handed
// back as a list of names and contents. html_output fills one site_builder and calls its steps in
// a fixed order: page names first, then link targets and call counts, then the index, names, calls
// and source pages. The page writers share those tables, so a link written on one page meets the
// id written on another: L for a line, S for a symbol, P for a procedure. Text from the program is
// escaped as it is appended to a page's string.
const char page_style[] = R"(body{font-family:"DejaVu Sans",sans-serif;margin:0 1.5em 2em;color:#222;background:#fff}
nav{position:sticky;top:0;background:#f4f4f4;border-bottom:1px solid #ccc;padding:.4em 1.5em;margin:0 -1.5em 1em}
nav a{margin-right:1.2em}
a{color:#1a4f9c;text-decoration:none}a:hover{text-decoration:underline}
table{border-collapse:collapse;margin-bottom:1.5em}
th,td{border:1px solid #ddd;padding:.15em .6em;text-align:left;vertical-align:top}
th{background:#f0f0f0}
td.n{text-align:right}
.refs a{margin-right:.5em}
pre.src{font-family:"DejaVu Sans Mono",monospace;font-size:13px;line-height:1.35;margin:0}
pre.src>span{display:block;white-space:pre;min-height:1.35em}
pre.src>span:target,tr:target{background:#fff3b0}
[id]{scroll-margin-top:2.5em}
.ln{color:#999;user-select:none;margin-right:1em}
.k{color:#7a1f9c;font-weight:bold}.s{color:#a3511a}.c{color:#3f7f3f;font-style:italic}.d{color:#0b7285}
a.procedure{color:#b3261e;font-weight:bold}a.label{color:#8a5a00}a.global{color:#1a4f9c}
a.local,a.parameter{color:#2b6e2b}a.undeclared{color:#555;border-bottom:1px dotted #b3261e}
a.def{text-decoration:underline}
.filter{margin:1em 0}.filter input{width:20em}
.note{background:#f7f7e8;border:1px solid #e0e0b0;padding:.5em 1em}
.graph{overflow:auto;max-width:100%;border:1px solid #ddd;margin-bottom:1.5em}
section.calls{border-top:1px solid #ddd;padding-top:.3em}
)";

// The script collects the elements that carry data-name once, then hides those whose value does
// not contain the typed text. It lowers the typed text, so the attribute has to be in lower case
// already, which data_name sees to. The call to apply at the end brings the rows into line with
// whatever the box holds when the page loads.
const char filter_script[] = R"((function () {
  var box = document.getElementById('filter');
  if (!box) return;
  var items = document.querySelectorAll('[data-name]');
  var count = document.getElementById('filter-count');
  function apply() {
    var wanted = box.value.trim().toLowerCase();
    var shown = 0;
    for (var i = 0; i < items.length; i++) {
      var hit = wanted === '' || items[i].getAttribute('data-name').indexOf(wanted) >= 0;
      items[i].hidden = !hit;
      if (hit) shown++;
    }
    count.textContent = wanted === '' ? '' : shown + ' shown';
  }
  box.addEventListener('input', apply);
  apply();
})();
)";

// The title goes into the page as it stands, so the caller must have escaped it.
void begin_page(std::string& out, std::string_view escaped_title) {
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    // The mark by which a later run knows the page for one it may replace.
    out += site_page_mark;
    // The mark leaves an attribute value open; the version and the quote here complete it.
    // ZP_VERSION has to be a string literal, because it is joined to its neighbour by the
    // compiler.
    out += ZP_VERSION "\">\n<title>";
    out += escaped_title;
    out += "</title>\n<style>\n";
    // The style sheet is copied into the page unescaped, so it must not contain a closing style
    // tag. Its class names are the ones that kind_class and source_page write.
    out += page_style;
    out += "</style>\n</head>\n<body>\n<nav><a href=\"index.html\">Index</a><a href=\"symbols.html\">Names</a>"
           "<a href=\"calls.html\">Calls</a></nav>\n";
}

// The script stands at the end of the body because it looks for its box and rows as soon as it is
// read; placed higher, it would miss the rows below it. Pass true for a page that called
// filter_box.
void end_page(std::string& out, bool with_filter) {
    if (with_filter) {
        out += "<script>\n";
        out += filter_script;
        out += "</script>\n";
    }
    out += "</body>\n</html>\n";
}

// The two ids are the ones filter_script looks up. Without the filter id the script returns at
// once, and without filter-count its first update would fail.
void filter_box(std::string& out) {
    out += "<p class=\"filter\"><label for=\"filter\">Filter names:</label> "
           "<input type=\"search\" id=\"filter\" autocomplete=\"off\"> <span id=\"filter-count\"></span></p>\n";
}

// The last part of a path, made of characters that are safe in a file name anywhere.
std::string page_stem(text_view path) {
    // Both kinds of slash end a folder name, so "lib\my prog.bas" gives the base "my prog.bas"
    // and, after the loop, the stem "my_prog.bas". Two paths can yield the same stem; name_pages
    // tells them apart.
    const std::size_t slash = path.find_last_of(u"/\\");
    const text_view base = slash == text_view::npos ? path : path.substr(slash + 1);
    std::string stem;
    // Cutting at 80 characters bounds the length of the file name. The cast to char below loses
    // nothing, since it is reached only for ASCII characters.
    for (char16_t c : base.substr(0, 80)) {
        const bool safe = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                          c == u'.' || c == u'-' || c == u'_';
        stem += safe ? static_cast<char>(c) : '_';
    }
    // A path that ends in a slash leaves an empty stem, which gets a fixed name instead.
    return stem.empty() ? "program" : stem;
}

// The results double as CSS classes in page_style, so a renamed class must change in both places.
// The return after the switch covers a value outside the enumerators.
const char* kind_class(symbol_kind kind) {
    switch (kind) {
        case symbol_kind::procedure: return "procedure";
        case symbol_kind::label: return "label";
        case symbol_kind::global: return "global";
        case symbol_kind::local: return "local";
        case symbol_kind::parameter: return "parameter";
        case symbol_kind::undeclared: return "undeclared";
    }
    return "undeclared";
}

// A counted word as it stands in one file.
struct file_occurrence {
    // The line is the one within the file, not within the expanded program. The column counts from
    // 1, whereas a line_token starts counting from 0, so source_page subtracts one before
    // comparing them.
    int line, column, length;
    std::uint32_t symbol;
    bool declaration;
};

// Holds what the page writers share. The inputs are references, so they must outlive the builder,
// and html_output initialises the first six members by position, which makes their order matter.
// name_pages must run before resolve, and resolve before a page is written.
struct site_builder {
    const xref_model& model;
    const expanded_program& program;
    const std::vector<text>& file_texts;
    const keyword_list& keywords;
    const html_options& options;
    symbol_table symbols;
    std::vector<std::string> page_names = {};      // per file
    std::vector<std::string> symbol_targets = {};  // where a link to each symbol leads
    // Only rows that some symbol lists get an index; the others keep -1 and are shown without a
    // link on the name.
    std::vector<int> row_symbols = {};             // per model row: its symbol, or -1
    call_graph graph = {};
    std::vector<long long> calls_in = {}, calls_out = {};          // per graph node
    std::vector<std::vector<int>> callers = {}, callees = {};  // per graph node: the other ends of its edges
    html_site site = {};
    // A buffer reused by line_link and data_name to save an allocation per cell. Both clear it
    // first, so a view into it must not be passed to data_name.
    text scratch = {};

    line_origin origin(int line) const { return origin_of_line(program, line); }

    void line_href(std::string& out, int line) const {
        const line_origin o = origin(line);
        out += page_names[o.file >= 0 && static_cast<std::size_t>(o.file) < page_names.size() ? o.file : 0];
        out += "#L";
        append_number(out, o.line);
    }

    // The link leads to the file and line of origin, while its visible text comes from
    // append_line_reference, built in scratch and escaped before it joins the page.
    void line_link(std::string& out, int line) {
        out += "<a href=\"";
        line_href(out, line);
        out += "\">";
        scratch.clear();
        append_line_reference(scratch, program, line);
        append_html_escaped(out, scratch);
        out += "</a>";
    }

    void symbol_href(std::string& out, std::uint32_t s) const { out += symbol_targets[s]; }

    // The number is the symbol's index in the symbol table, and symbols_page gives its rows ids by
    // the same index. Leaving out or reordering symbols there without keeping that index would
    // break these links.
    void references_href(std::string& out, std::uint32_t s) const {
        out += "symbols.html#S";
        append_number(out, s);
    }

    void name_text(std::string& out, text_view name) const {
        if (name.empty()) out += "(no name)";
        else append_html_escaped(out, name);
    }

    // Writes the key that filter_script searches. It is lowered here because the script lowers
    // only the typed text, and a capital letter left in the attribute would never match.
    void data_name(std::string& out, text_view name) {
        out += " data-name=\"";
        scratch.clear();
        append_lower(scratch, name);
        append_html_escaped(out, scratch);
        out += '"';
    }

    void name_pages() {
        // The names of the three fixed pages are reserved from the start. The names in this set
        // are in lower case, so two pages whose names differ only in case cannot overwrite each
        // other where the file system ignores case.
        std::unordered_set<std::string> taken{"index.html", "symbols.html", "calls.html"};
        for (const text& file : program.files) {
            const std::string stem = "source-" + page_stem(file);
            std::string name = stem + ".html";
            // Numbers are tried from 2 until a name is free. With a/X.bas and b/x.bas, the first
            // page is source-X.bas.html; the second would match it in lower case and becomes
            // source-x.bas-2.html.
            for (int k = 2; !taken.insert(lower_ascii(name)).second; ++k) name = stem + "-" + std::to_string(k) + ".html";
            // Appended in the order of program.files, so a file's index is also the index of its
            // page.
            page_names.push_back(name);
        }
    }

    static std::string lower_ascii(std::string name) {
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return name;
    }

    // Fills the lookup tables that the pages read: the target of each symbol, the symbol of each
    // model row, and the call graph with its totals and neighbours. It builds links through
    // line_href, so it relies on name_pages having run.
    void resolve() {
        for (std::uint32_t k = 0; k < symbols.symbols.size(); ++k) {
            const symbol& s = symbols.symbols[k];
            std::string target;
            // A line of zero means that no declaration was recorded. Such a symbol leads to its
            // own row on the names page instead of to a source line.
            if (s.declaration.line > 0) line_href(target, s.declaration.line);
            else references_href(target, k);
            symbol_targets.push_back(std::move(target));
        }
        // The rows start at -1 and are then filled from the symbols' side, which takes one pass
        // over the lists of rows instead of a search for each row.
        row_symbols.assign(model.rows.size(), -1);
        for (std::uint32_t k = 0; k < symbols.symbols.size(); ++k)
            for (std::uint32_t r : symbols.symbols[k].rows) row_symbols[r] = static_cast<int>(k);

        graph = procedure_call_graph(model, symbols);
        const std::size_t n = graph.nodes.size();
        calls_in.assign(n, 0);
        calls_out.assign(n, 0);
        callers.assign(n, {});
        callees.assign(n, {});
        // The totals add up calls, while the lists take one entry per edge. An edge from node 0 to
        // node 1 with 3 calls adds 3 to calls_out[0] and to calls_in[1], but puts node 1 in
        // callees[0] once. A procedure that calls itself appears in both of its own lists.
        for (const graph_edge& e : graph.edges) {
            calls_out[e.from] += e.calls;
            calls_in[e.to] += e.calls;
            callees[e.from].push_back(e.to);
            callers[e.to].push_back(e.from);
        }
        // Node k is taken to be procedure k, here and wherever the pages index calls_in, callers
        // or graph.nodes by procedure. The graph must therefore list the procedures first, in
        // model order; a node for the main program comes after them and gets no link from this
        // loop.
        for (std::size_t k = 0; k < model.procedures.size(); ++k) {
            std::string link;
            line_href(link, model.procedures[k].header_line);
            graph.nodes[k].link = std::move(link);
        }
    }

    // Every counted word of every file, sorted by its place in the file.
    std::vector<std::vector<file_occurrence>> occurrences_by_file() const {
        std::vector<std::vector<file_occurrence>> by_file(program.files.size());
        for (const symbol_occurrence& o : symbols.by_position) {
            const line_origin where = origin(o.at.line);
            // A word whose origin is not one of the program's files has no page to stand on and is
            // dropped, which also keeps the index below in range.
            if (where.file < 0 || static_cast<std::size_t>(where.file) >= by_file.size()) continue;
            // An occurrence is the declaration when both its line and column match the recorded
            // position. The comparison uses lines of the expanded program, before they are
            // replaced by lines of the file.
            const word_position& d = symbols.symbols[o.symbol].declaration;
            by_file[where.file].push_back({where.line, o.at.column, o.at.length, o.symbol,
                                           d.line == o.at.line && d.column == o.at.column});
        }
        for (std::vector<file_occurrence>& list : by_file) {
            auto before = [](const file_occurrence& a, const file_occurrence& b) {
                return a.line != b.line ? a.line < b.line : a.column < b.column;
            };
            // The sort is skipped when the words already stand in order. When it is needed it must
            // be stable: words at the same place then keep their order from by_position, and the
            // unique step below keeps the first of them.
            if (!std::is_sorted(list.begin(), list.end(), before)) std::stable_sort(list.begin(), list.end(), before);
            // A file included twice shows each word once, as its first inclusion resolved it.
            list.erase(std::unique(list.begin(), list.end(),
                                   [](const file_occurrence& a, const file_occurrence& b) {
                                       return a.line == b.line && a.column == b.column;
                                   }),
                       list.end());
        }
        return by_file;
    }

    // The file an #INCLUDE line of `file` names, when it is one of the program's files; else -1.
    int included_file_of(std::size_t file, text_view line) const {
        // With a single file there is nothing to link to, so the lines need not be parsed for a
        // directive.
        if (program.files.size() < 2) return -1;
        const std::optional<text_view> name = include_directive_name(line);
        if (!name) return -1;
        // The name is resolved against the including file and the main file, and the result must
        // equal a stored path character for character to count as found.
        const text path = resolve_include_name(program.files[file], program.files[0], *name);
        // The search starts at 1 because entry 0 is the main program.
        for (std::size_t k = 1; k < program.files.size(); ++k)
            if (program.files[k] == path) return static_cast<int>(k);
        return -1;
    }

    // Writes one file with line numbers, colours and links. The cursor next moves through words
    // and never goes back, so words must be sorted by line and column, as occurrences_by_file
    // leaves them; in return the page takes one pass over the words instead of a search per token.
    void source_page(std::size_t file, const std::vector<file_occurrence>& words) {
        std::string out;
        // A file without a text still gets its page, built from an empty source, so that links to
        // it find a page.
        const text_view source = file < file_texts.size() ? text_view(file_texts[file]) : text_view();
        // The reserve is an estimate that saves regrowth of the string; a longer page still fits,
        // since the string grows as needed.
        out.reserve(source.size() * 3 + 4096);
        std::string title;
        append_html_escaped(title, program.files[file]);
        begin_page(out, title);
        out += "<h1>";
        out += title;
        out += "</h1>\n<pre class=\"src\">";
        text storage;
        const std::vector<text_view> lines = source_lines(source, storage);
        const int digits = static_cast<int>(std::to_string(lines.size()).size());
        std::vector<line_token> tokens;
        std::size_t next = 0;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const int number = static_cast<int>(k + 1);
            const text_view line = lines[k];
            out += "<span id=\"L";
            append_number(out, number);
            out += "\"><a class=\"ln\" href=\"#L";
            append_number(out, number);
            out += "\">";
            const std::string shown = std::to_string(number);
            out.append(static_cast<std::size_t>(digits) - shown.size(), ' ');
            out += shown;
            out += "</a>";
            while (next < words.size() && words[next].line < number) ++next;
            colour_line(line, keywords, tokens);
            const int included = included_file_of(file, line);
            // The page receives the text of the tokens and nothing else of the line, so the tokens
            // have to cover it completely, spaces included, for the source to appear whole.
            for (const line_token& token : tokens) {
                const text_view piece = line.substr(token.start, token.length);
                while (next < words.size() && words[next].line == number && words[next].column - 1 < token.start)
                    ++next;
                // A token becomes a link only if a counted word starts at the same place and has
                // the same length. A word at column 5 with length 3 matches a token that starts at
                // 4 with length 3; in case of a mismatch the token is coloured by its kind
                // instead.
                const bool counted = next < words.size() && words[next].line == number &&
                                     words[next].column - 1 == token.start && words[next].length == token.length;
                if (counted) {
                    const file_occurrence& w = words[next];
                    const symbol& s = symbols.symbols[w.symbol];
                    out += "<a class=\"";
                    out += kind_class(s.kind);
                    if (w.declaration) out += " def";
                    out += "\" href=\"";
                    // A use leads to the symbol's target, normally its declaration, and the
                    // declaration leads to the list of references. Were both to use symbol_href,
                    // the declaration would link to its own line.
                    if (w.declaration) references_href(out, w.symbol);
                    else symbol_href(out, w.symbol);
                    out += "\">";
                    append_html_escaped(out, piece);
                    out += "</a>";
                    ++next;
                    continue;
                }
                // The letters are classes in page_style. A null pointer means plain text without a
                // span, as for words that were not counted.
                const char* css = nullptr;
                switch (token.kind) {
                    case token_kind::string: css = "s"; break;
                    case token_kind::comment: css = "c"; break;
                    case token_kind::keyword: css = "k"; break;
                    case token_kind::number: css = "d"; break;
                    case token_kind::word: case token_kind::other: break;
                }
                // On an include line that names one of the program's files, the string keeps its
                // colour but opens the page of that file.
                if (token.kind == token_kind::string && included >= 0) {
                    out += "<a class=\"s\" href=\"";
                    out += page_names[included];
                    out += "\">";
                    append_html_escaped(out, piece);
                    out += "</a>";
                } else if (css) {
                    out += "<span class=\"";
                    out += css;
                    out += "\">";
                    append_html_escaped(out, piece);
                    out += "</span>";
                } else {
                    append_html_escaped(out, piece);
                }
            }
            // Each line is a block of its own; a line feed between them would show as an empty line.
            out += "</span>";
        }
        out += "</pre>\n";
        end_page(out, false);
        site.files.push_back({page_names[file], std::move(out)});
    }

    // A scope that is not a procedure is written as plain text. For a procedure, the cell links to
    // its header line when the row has a symbol from which the procedure's index can be read, and
    // otherwise shows the name alone.
    void scope_cell(std::string& out, const xref_row& row, int s) {
        out += "<td>";
        if (row.scope != scope_kind::procedure) {
            append_html_escaped(out, scope_text(model, row));
        } else {
            const symbol* sym = s >= 0 ? &symbols.symbols[s] : nullptr;
            // A row without a name that belongs to a procedure symbol stands for the procedure
            // itself, so the index comes from the symbol. Other rows are names inside a procedure,
            // which is then found through the symbol's scope.
            const int procedure = !sym ? -1 : sym->kind == symbol_kind::procedure && row.name_length == 0
                                                   ? sym->procedure
                                                   : sym->scope.procedure;
            if (procedure >= 0) {
                out += "<a href=\"";
                line_href(out, model.procedures[procedure].header_line);
                out += "\">";
                name_text(out, scope_text(model, row));
                out += "</a>";
            } else {
                name_text(out, scope_text(model, row));
            }
        }
        out += "</td>";
    }

    // Writes the drawing, or a note that says why there is none and points to the calls page. A
    // failed drawing does not stop the site: the section is closed and the rest of the index
    // follows.
    void graph_section(std::string& out) {
        out += "<section id=\"graph\">\n<h2>Call graph</h2>\n";
        if (model.procedures.empty()) {
            out += "<p class=\"note\">The program defines no procedures.</p>\n</section>\n";
            return;
        }
        if (graph.nodes.size() > max_drawn_graph_nodes) {
            out += "<p class=\"note\">The call graph has ";
            append_number(out, static_cast<long long>(graph.nodes.size()));
            out += " nodes, too many to draw as one; <a href=\"calls.html\">each procedure's callers and callees</a> "
                   "are drawn on their own.</p>\n</section>\n";
            return;
        }
        drawn_graph drawn;
        // The layered layout is chosen only if both the nodes and the edges stay within their
        // limits, because a graph with few nodes can still have a great many edges. Past either
        // limit the force-directed layout is used.
        const graph_layout layout =
            graph.nodes.size() <= max_layered_graph_nodes && graph.edges.size() <= max_layered_graph_edges
                ? graph_layout::layered
                : graph_layout::force_directed;
        // A null or empty program name means that no drawing is wanted. The failure text set in
        // that case reaches the page, but no note is added to the site, since nothing went wrong.
        if (options.dot_program && *options.dot_program)
            drawn = draw_svg(dot_text(graph), options.dot_program, 15, layout);
        else drawn.failure = "drawing was not asked for";
        if (drawn.failure.empty()) {
            out += "<p>Boxes are subs, ellipses functions, 3-D boxes cfunctions, component boxes csubs, notes "
                   "fonts, the double octagon the main program; a number on an arrow counts the calls.</p>\n"
                   "<div class=\"graph\">\n";
            // The drawing is markup and goes in unescaped; escaping it would show its source
            // instead of the picture.
            out += drawn.svg;
            out += "\n</div>\n";
        } else {
            if (drawn.missing)
                site.notes.push_back("Graphviz's dot was not found (install the package graphviz); "
                                     "the site has no drawing of the call graph");
            else if (options.dot_program && *options.dot_program)
                site.notes.push_back("the call graph was not drawn: " + drawn.failure);
            out += "<p class=\"note\">The call graph could not be drawn: ";
            // The message arrives as bytes and may quote another program's output, so it is
            // decoded as UTF-8 and escaped like text from the source.
            append_html_escaped(out, text_from_bytes(drawn.failure, -1, text_encoding::utf8));
            out += ". <a href=\"calls.html\">Each procedure's callers and callees</a> are listed on their own.</p>\n";
        }
        out += "</section>\n";
    }

    // Writes the entry page: the files, the census, the call graph, the procedures, the globals
    // and the cross-reference rows. It reads calls_in, calls_out and row_symbols, which resolve
    // must have filled. One filter box serves the three name tables, since their rows all carry
    // data-name.
    void index_page() {
        std::string out;
        out.reserve(model.rows.size() * 160 + model.lines.size() * 40 + 65536);
        std::string program_name;
        append_html_escaped(program_name, program.files.empty() ? text_view(u"program") : text_view(program.files[0]));
        begin_page(out, "Cross-reference of " + program_name);
        out += "<h1>Cross-reference of " + program_name + "</h1>\n<p>";
        append_number(out, model.line_count);
        out += model.line_count == 1 ? " line" : " lines";
        out += " in ";
        append_number(out, static_cast<long long>(program.files.size()));
        out += program.files.size() == 1 ? " file:" : " files:";
        for (std::size_t k = 0; k < program.files.size(); ++k) {
            out += " <a href=\"" + page_names[k] + "\">";
            append_html_escaped(out, program.files[k]);
            out += "</a>";
        }
        out += "</p>\n<section id=\"summary\">\n<h2>Summary</h2>\n<table>\n";
        const std::pair<const char*, long long> census[] = {
            {"Functions", model.census.functions},     {"CFunctions", model.census.cfunctions},
            {"Csubs", model.census.csubs},             {"Subroutines", model.census.subroutines},
            {"Fonts", model.census.fonts},             {"Total", model.census.total()}};
        for (const auto& [label, value] : census) {
            out += "<tr><th>";
            out += label;
            out += "</th><td class=\"n\">";
            append_number(out, value);
            out += "</td></tr>\n";
        }
        out += "</table>\n</section>\n";
        filter_box(out);
        graph_section(out);

        out += "<section id=\"procedures\">\n<h2>Procedures</h2>\n<table>\n<thead><tr><th>Kind</th><th>Name</th>"
               "<th>Header line</th><th>Calls in</th><th>Calls out</th><th>Graph</th></tr></thead>\n<tbody>\n";
        for (std::size_t k = 0; k < model.procedures.size(); ++k) {
            const procedure_entry& p = model.procedures[k];
            const text_view name = procedure_name(model, p);
            out += "<tr";
            data_name(out, name);
            out += "><td>";
            append_html_escaped(out, procedure_kind_name(p.kind));
            out += "</td><td><a href=\"";
            line_href(out, p.header_line);
            out += "\">";
            name_text(out, name);
            out += "</a></td><td class=\"n\">";
            line_link(out, p.header_line);
            out += "</td><td class=\"n\">";
            append_number(out, calls_in[k]);
            out += "</td><td class=\"n\">";
            append_number(out, calls_out[k]);
            // The P ids are written by calls_page from the same procedure index.
            out += "</td><td><a href=\"calls.html#P";
            append_number(out, static_cast<long long>(k));
            out += "\">callers and callees</a></td></tr>\n";
        }
        out += "</tbody>\n</table>\n</section>\n";

        out += "<section id=\"globals\">\n<h2>Globals</h2>\n<table>\n<thead><tr><th>Name</th><th>Declared in line</th>"
               "<th>References</th></tr></thead>\n<tbody>\n";
        for (std::uint32_t k = 0; k < symbols.symbols.size(); ++k) {
            const symbol& s = symbols.symbols[k];
            if (s.kind != symbol_kind::global) continue;
            out += "<tr";
            data_name(out, symbol_name(model, s));
            out += "><td><a class=\"global\" href=\"";
            symbol_href(out, k);
            out += "\">";
            name_text(out, symbol_name(model, s));
            out += "</a></td><td class=\"n\">";
            if (s.declaration.line > 0) line_link(out, s.declaration.line);
            out += "</td><td class=\"n\"><a href=\"";
            references_href(out, k);
            out += "\">";
            append_number(out, static_cast<long long>(s.occurrences.size()));
            out += "</a></td></tr>\n";
        }
        out += "</tbody>\n</table>\n</section>\n";

        out += "<section id=\"xref\">\n<h2>Cross-reference</h2>\n<table>\n<thead><tr><th>Scope</th><th>Name</th>"
               "<th>Type</th><th>Referred to in line</th></tr></thead>\n<tbody>\n";
        for (std::size_t r = 0; r < model.rows.size(); ++r) {
            const xref_row& row = model.rows[r];
            const int s = row_symbols[r];
            const text_view name = row_name(model, row);
            out += "<tr";
            // A row without a name is filtered by its scope text, so it can still be found by what
            // it shows.
            data_name(out, row.name_length ? name : scope_text(model, row));
            out += ">";
            scope_cell(out, row, s);
            out += "<td>";
            if (row.name_length) {
                if (s >= 0) {
                    out += "<a class=\"";
                    out += kind_class(symbols.symbols[s].kind);
                    out += "\" href=\"";
                    symbol_href(out, static_cast<std::uint32_t>(s));
                    out += "\">";
                    append_html_escaped(out, name);
                    out += "</a>";
                } else {
                    append_html_escaped(out, name);
                }
            }
            out += "</td><td>";
            append_html_escaped(out, shown_marker_text(row.marker));
            out += "</td><td class=\"refs\">";
            for (int line : row_lines(model, row)) line_link(out, line);
            out += "</td></tr>\n";
        }
        out += "</tbody>\n</table>\n</section>\n";
        end_page(out, true);
        site.files.push_back({"index.html", std::move(out)});
    }

    // Writes one row per symbol, including those that have no declaration. These rows are the
    // targets of references_href, so a symbol must not be skipped here even if its cells are
    // empty.
    void symbols_page() {
        std::string out;
        out.reserve(symbols.symbols.size() * 120 + symbols.by_position.size() * 30 + 4096);
        begin_page(out, "Names");
        out += "<h1>Names and their references</h1>\n";
        filter_box(out);
        out += "<table>\n<thead><tr><th>Name</th><th>Kind</th><th>Scope</th><th>Declared in line</th>"
               "<th>Referred to in line</th></tr></thead>\n<tbody>\n";
        for (std::uint32_t k = 0; k < symbols.symbols.size(); ++k) {
            const symbol& s = symbols.symbols[k];
            out += "<tr id=\"S";
            append_number(out, k);
            out += '"';
            data_name(out, symbol_name(model, s));
            out += "><td><a class=\"";
            out += kind_class(s.kind);
            out += "\" href=\"";
            symbol_href(out, k);
            out += "\">";
            name_text(out, symbol_name(model, s));
            out += "</a></td><td>";
            append_html_escaped(out, symbol_kind_name(s.kind));
            out += "</td><td>";
            // The test for a negative procedure index comes before the lookup in model.procedures,
            // so a scope without a procedure reads as the main program instead of indexing out of
            // range.
            if (s.scope.kind == scope_kind::global) out += "Global";
            else if (s.scope.kind == scope_kind::main_level || s.scope.procedure < 0) out += "main program";
            else name_text(out, procedure_name(model, model.procedures[s.scope.procedure]));
            out += "</td><td class=\"n\">";
            if (s.declaration.line > 0) line_link(out, s.declaration.line);
            out += "</td><td class=\"refs\">";
            int last = 0;
            for (const word_position& p : s.occurrences) {
                if (p.line == last) continue;
                last = p.line;
                line_link(out, p.line);
            }
            out += "</td></tr>\n";
        }
        out += "</tbody>\n</table>\n";
        end_page(out, true);
        site.files.push_back({"symbols.html", std::move(out)});
    }

    // One node box of a small graph: a link to the node's header line, or plain text.
    void small_node(std::string& out, int node, int x, int y, int width, bool centre) {
        const graph_node& n = graph.nodes[node];
        // The link needs no escaping, because it consists of a page name, limited by page_stem to
        // letters, digits, dots, hyphens and underscores, and a line anchor.
        if (!n.link.empty()) {
            out += "<a href=\"";
            out += n.link;
            out += "\">";
        }
        out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
               std::to_string(width) + "\" height=\"20\" rx=\"3\" fill=\"" + (centre ? "#fff3b0" : "#f4f4f4") +
               "\" stroke=\"#888\"/><text x=\"" + std::to_string(x + 6) + "\" y=\"" + std::to_string(y + 14) +
               "\" font-size=\"12\">";
        const text_view name = n.name;
        const std::size_t shown = 26;
        // A name of up to 26 characters is shown whole. A longer one is cut to 25 and followed by
        // an ellipsis, written as its three UTF-8 bytes, so 30 characters also come out as 26.
        if (name.size() > shown) {
            append_html_escaped(out, name.substr(0, shown - 1));
            out += "\xE2\x80\xA6";
        } else {
            name_text(out, name);
        }
        out += "</text>";
        if (!n.link.empty()) out += "</a>";
    }

    // The dot sits on the second point and marks the called end, so the caller's side must be
    // passed first.
    void arrow(std::string& out, int x1, int y1, int x2, int y2) {
        out += "<line x1=\"" + std::to_string(x1) + "\" y1=\"" + std::to_string(y1) + "\" x2=\"" + std::to_string(x2) +
               "\" y2=\"" + std::to_string(y2) + "\" stroke=\"#888\"/><circle cx=\"" + std::to_string(x2) +
               "\" cy=\"" + std::to_string(y2) + "\" r=\"2.5\" fill=\"#888\"/>";
    }

    // Callers on the left, the procedure in the middle, callees on the right.
    void small_graph(std::string& out, int node) {
        constexpr std::size_t most = 12;
        constexpr int width = 190, gap = 70, row = 26;
        const std::vector<int>& left = callers[node];
        const std::vector<int>& right = callees[node];
        const std::size_t left_shown = std::min(left.size(), most), right_shown = std::min(right.size(), most);
        // A side with more than 12 neighbours needs an extra row for its "and N more" text, and an
        // empty graph still needs one for the centre box. With 15 callers and 3 callees this is
        // the larger of 13 and 3, so the height below is 13 * 26 + 8 = 346.
        const std::size_t rows = std::max<std::size_t>({1, left_shown + (left.size() > most),
                                                        right_shown + (right.size() > most)});
        const int height = static_cast<int>(rows) * row + 8;
        // Three columns of 190, two gaps of 70 and a margin of 2 on either side make 714. The
        // columns start at 2, 262 and 522, and the last one ends at 712.
        const int total_width = 3 * width + 2 * gap + 4;
        out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(total_width) + "\" height=\"" +
               std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(total_width) + " " +
               std::to_string(height) + "\" font-family=\"DejaVu Sans, sans-serif\">";
        const int centre_x = width + gap + 2, centre_y = (height - 20) / 2;
        // Draws one side from top to bottom. Boxes are 20 high, so adding 10 to a y coordinate
        // attaches the arrow at half height; arrows run left to right on both sides, from caller
        // to callee.
        auto column = [&](const std::vector<int>& nodes, std::size_t shown, int x, bool on_left) {
            for (std::size_t k = 0; k < shown; ++k) {
                const int y = 4 + static_cast<int>(k) * row;
                small_node(out, nodes[k], x, y, width, false);
                if (on_left) arrow(out, x + width, y + 10, centre_x, centre_y + 10);
                else arrow(out, centre_x + width, centre_y + 10, x, y + 10);
            }
            if (nodes.size() > shown) {
                out += "<text x=\"" + std::to_string(x + 6) + "\" y=\"" +
                       std::to_string(4 + static_cast<int>(shown) * row + 14) + "\" font-size=\"12\">and ";
                append_number(out, static_cast<long long>(nodes.size() - shown));
                out += " more</text>";
            }
        };
        column(left, left_shown, 2, true);
        column(right, right_shown, centre_x + width + gap, false);
        // SVG paints in document order, so the centre box, written last, lies over the ends of the
        // arrows that reach its left edge.
        small_node(out, node, centre_x, centre_y, width, true);
        out += "</svg>\n";
    }

    // Lists every neighbour, including those that small_graph sums up as "and N more". A node
    // without a link is written as plain text.
    void node_list(std::string& out, const char* heading, const std::vector<int>& nodes) {
        out += "<p>";
        out += heading;
        if (nodes.empty()) out += " none";
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            out += k ? ", " : " ";
            const graph_node& n = graph.nodes[nodes[k]];
            if (n.link.empty()) {
                name_text(out, n.name);
                continue;
            }
            out += "<a href=\"";
            out += n.link;
            out += "\">";
            name_text(out, n.name);
            out += "</a>";
        }
        out += "</p>\n";
    }

    // Writes a section for each procedure with its small graph and both lists in full. The main
    // program has no section of its own, but can appear among the callers.
    void calls_page() {
        std::string out;
        out.reserve(model.procedures.size() * 1500 + 4096);
        begin_page(out, "Callers and callees");
        out += "<h1>Callers and callees of each procedure</h1>\n";
        if (model.procedures.empty()) out += "<p class=\"note\">The program defines no procedures.</p>\n";
        for (std::size_t k = 0; k < model.procedures.size(); ++k) {
            const int node = static_cast<int>(k);
            out += "<section class=\"calls\" id=\"P";
            append_number(out, node);
            out += "\">\n<h2><a href=\"";
            out += graph.nodes[k].link;
            out += "\">";
            name_text(out, graph.nodes[k].name);
            out += "</a> (";
            append_html_escaped(out, procedure_kind_name(model.procedures[k].kind));
            out += ")</h2>\n";
            small_graph(out, node);
            node_list(out, "Called by:", callers[k]);
            node_list(out, "Calls:", callees[k]);
            out += "</section>\n";
        }
        end_page(out, false);
        site.files.push_back({"calls.html", std::move(out)});
    }
};

}  // namespace

html_site html_output(const xref_model& model, const expanded_program& program, const std::vector<text>& file_texts,
                      const keyword_list& keywords, const html_options& options) {
    // Links need at least one page to lead to, so a program without files is given a name and
    // passed through again. The second call finds one file and goes on, and the copy lives until
    // that call has returned.
    if (program.files.empty()) {
        expanded_program named = program;
        named.files.push_back(u"program");
        return html_output(model, named, file_texts, keywords, options);
    }
    site_builder b{model, program, file_texts, keywords, options, build_symbols(model, program.source)};
    // The order matters: resolve builds links from the page names, and the three pages that follow
    // read what resolve has stored.
    b.name_pages();
    b.resolve();
    b.index_page();
    b.symbols_page();
    b.calls_page();
    // The words are grouped for all files in one pass, instead of walking the whole symbol table
    // again for each source page.
    const std::vector<std::vector<file_occurrence>> words = b.occurrences_by_file();
    for (std::size_t k = 0; k < program.files.size(); ++k) b.source_page(k, words[k]);
    // A member of a local object is not moved on return by itself; without the explicit move, all
    // the pages would be copied.
    return std::move(b.site);
}

}  // namespace zp
