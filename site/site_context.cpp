// Working out the site's page names, file names, link targets, tooltips,
// definitions and call graph before any page is made.

#include "site/site_context.h"

#include <algorithm>
#include <unordered_set>

#include "analysis/dialect_kinds.h"
#include "analysis/source_lines.h"
#include "files/relative_names.h"
#include "formats/dot_output.h"
#include "formats/visible_text.h"
#include "site/page_frame.h"

namespace zp {

namespace {

// The last part of a path, made of characters that are safe in a file name anywhere.
std::string page_stem(text_view path) {
    const std::size_t slash = path.find_last_of(u"/\\");
    // A path without a slash is used whole. One that ends in a slash leaves nothing here and gets
    // the name "program" below.
    const text_view base = slash == text_view::npos ? path : path.substr(slash + 1);
    std::string stem;
    // Each of the first 80 UTF-16 units gives exactly one ASCII byte, so "my file.inc" becomes
    // "my_file.inc". Different paths can end up with the same stem; name_pages tells them apart.
    for (char16_t c : base.substr(0, 80)) {
        const bool safe = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                          c == u'.' || c == u'-' || c == u'_';
        stem += safe ? static_cast<char>(c) : '_';
    }
    return stem.empty() ? "program" : stem;
}

// Folds a page name into its key in the set of taken names, so that two pages never differ by case
// alone, which would make them one file where the file system ignores case.
std::string lower_ascii(std::string name) {
    for (char& c : name) c = fold_ascii(c);
    return name;
}

// Where each file's parts begin: every max_part_lines lines, or sooner once
// a part holds max_part_characters.
std::vector<int> part_first_lines(text_view source) {
    // The lines are views that may point into this storage, so it has to outlive them.
    text storage;
    const std::vector<text_view> lines = source_lines(source, storage);
    std::vector<int> first{1};
    std::size_t characters = 0;
    int lines_in_part = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        // Tested before the line is added, so the line that would go over the limit opens the next
        // part. Asking for lines_in_part > 0 keeps a single line longer than max_part_characters
        // from closing an empty part; it gets a part of its own. With a limit of 3 lines, 7 short
        // lines begin parts at 1, 4 and 7.
        if (lines_in_part == max_part_lines || (lines_in_part > 0 && characters + lines[k].size() > max_part_characters)) {
            first.push_back(static_cast<int>(k + 1));
            characters = 0;
            lines_in_part = 0;
        }
        characters += lines[k].size() + 1;
        ++lines_in_part;
    }
    return first;
}

// Fills sources, graph_pages, file_names, file_labels and relative_names with one entry per
// program file, all indexed by the file's number. Links and titles read them, so this runs before
// anything that writes a line reference.
void name_pages(site_context& site) {
    // Names the site uses for itself, kept in lower case like every later entry.
    std::unordered_set<std::string> taken{"index.html", "symbols.html", "calls.html", "diagnostics.html", "site.css", "site.js"};
    for (std::size_t file = 0; file < site.program.files.size(); ++file) {
        // A file without a text is treated as empty and still gets its one source page and its
        // graph page.
        const text_view source = file < site.file_texts.size() ? text_view(site.file_texts[file]) : text_view();
        source_parts parts;
        parts.first_lines = part_first_lines(source);
        const std::string base = page_stem(site.program.files[file]);
        // Tries the bare stem, then "~2", "~3" and so on. page_stem never lets a "~" through, so a
        // numbered stem cannot equal another file's own stem.
        for (int k = 1;; ++k) {
            const std::string stem = k == 1 ? base : base + "~" + std::to_string(k);
            std::vector<std::string> names;
            for (std::size_t part = 0; part < parts.first_lines.size(); ++part)
                names.push_back(table_page_name("source-" + stem + ".html", "source-" + stem, part));
            names.push_back("graph-" + stem + ".html");
            // All of a file's pages are checked together, because part numbers can clash with
            // other files' names. If "a" has two parts it takes source-a.html and source-a-2.html;
            // a later file "a-2" then fails on its first page and gets source-a-2~2.html and
            // graph-a-2~2.html.
            if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return taken.contains(lower_ascii(n)); })) {
                for (const std::string& n : names) taken.insert(lower_ascii(n));
                // The graph page was added last only to share the check above; it is taken off
                // again so that parts.pages[k] matches parts.first_lines[k].
                site.graph_pages.push_back(names.back());
                names.pop_back();
                parts.pages = std::move(names);
                break;
            }
        }
        site.sources.push_back(std::move(parts));
        const text relative = relative_file_name(site.program.files[file], site.program.files[0]);
        std::string shown, label;
        // The same name in two forms: escaped for HTML pages, and as plain UTF-8 for the search
        // index, which writes it into a JavaScript string.
        append_html_escaped(shown, relative);
        append_visible_utf8(label, relative);
        site.file_names.push_back(std::move(shown));
        site.file_labels.push_back(std::move(label));
        site.relative_names.push_back(relative);
    }
}

void append_scope_words(std::string& out, const site_context& site, const symbol& s) {
    // A procedure scope with a negative index is worded as the main program rather than used to
    // index the procedures.
    if (s.scope.kind == scope_kind::procedure && s.scope.procedure >= 0) {
        const text_view name = procedure_name(site.model, site.model.procedures[s.scope.procedure]);
        append_html_escaped(out, name);
    } else {
        out += "the main program";
    }
}

// "global, declared at global.inc:10", "local in Show, declared at 12", "undeclared in Foo".
std::string symbol_title(const site_context& site, const symbol& s) {
    // The result is HTML-escaped piece by piece, since close_symbol_link puts it into a title
    // attribute as it is.
    std::string out;
    const shown_kind_entry& kind = shown_kind_of(site.model, s);
    append_html_escaped(out, kind.word);
    if (!kind.scope_word.empty()) {
        out += ' ';
        append_html_escaped(out, kind.scope_word);
        out += ' ';
        append_scope_words(out, site, s);
    }
    if (s.declaration.line > 0) {
        out += ", declared at ";
        site.line_reference(out, s.declaration.line);
    }
    return out;
}

// Works out once per symbol what every link to it needs, so that the pages only copy strings. It
// uses the page and file names, so name_pages must have run.
void resolve_symbols(site_context& site) {
    const std::vector<symbol>& symbols = site.symbols.symbols;
    site.symbol_targets.reserve(symbols.size());
    site.symbol_titles.reserve(symbols.size());
    site.symbol_pages.assign(symbols.size(), 0);
    for (std::uint32_t k = 0; k < symbols.size(); ++k) {
        const symbol& s = symbols[k];
        std::string target;
        // An undeclared symbol keeps an empty target, which symbol_href takes as the sign to link
        // to the symbol's references instead.
        if (s.declaration.line > 0) site.line_href(target, s.declaration.line);
        site.symbol_targets.push_back(std::move(target));
        site.symbol_titles.push_back(symbol_title(site, s));
    }
    // Rows that belong to no symbol stay at -1. If two symbols list the same row, the one with the
    // higher index wins.
    site.row_symbols.assign(site.model.rows.size(), -1);
    for (std::uint32_t k = 0; k < symbols.size(); ++k)
        for (std::uint32_t r : symbols[k].rows) site.row_symbols[r] = static_cast<int>(k);
}

// Derives the lookup tables of the call graph. call_sites and call_pages are indexed by procedure,
// the other tables by graph node; the last loop relies on node k being procedure k.
void build_graph(site_context& site) {
    site.graph = procedure_call_graph(site.model, site.symbols);
    site.call_sites.assign(site.model.procedures.size(), {});
    for (std::uint32_t k = 0; k < site.symbols.calls.size(); ++k) {
        const int callee = site.symbols.calls[k].callee;
        // Calls whose callee is not one of the model's procedures are left out; what is stored is
        // the index into symbols.calls.
        if (callee >= 0 && static_cast<std::size_t>(callee) < site.call_sites.size()) site.call_sites[callee].push_back(k);
    }
    const std::size_t n = site.graph.nodes.size();
    site.calls_in.assign(n, 0);
    site.calls_out.assign(n, 0);
    site.callers.assign(n, {});
    site.callees.assign(n, {});
    site.node_files.assign(n, 0);
    site.call_pages.assign(site.model.procedures.size(), 0);
    // calls_in and calls_out count edges of the graph, and so always equal the sizes of callers
    // and callees.
    for (const graph_edge& e : site.graph.edges) {
        ++site.calls_out[e.from];
        ++site.calls_in[e.to];
        site.callees[e.from].push_back(e.to);
        site.callers[e.to].push_back(e.from);
    }
    for (std::size_t k = 0; k < site.model.procedures.size(); ++k) {
        std::string link;
        site.line_href(link, site.model.procedures[k].header_line);
        site.graph.nodes[k].link = std::move(link);
        // A header line that maps to no file is counted under file 0. Nodes beyond the procedures
        // also stay there.
        site.node_files[k] = std::max(0, site.origin(site.model.procedures[k].header_line).file);
    }
}

void collect_definitions(site_context& site) {
    site.definitions.assign(site.program.files.size(), {});
    // Sorts a definition into the list of the file it was written in, with that file's own line
    // number; positions that map to no file are dropped.
    auto add = [&](word_position at, file_definition::kind_type kind, std::uint32_t index) {
        const line_origin o = site.origin(at.line);
        if (o.file >= 0 && static_cast<std::size_t>(o.file) < site.definitions.size())
            site.definitions[o.file].push_back({o.line, at.column, kind, index});
    };
    for (std::uint32_t k = 0; k < site.model.procedures.size(); ++k) {
        const procedure_entry& p = site.model.procedures[k];
        // Column 0 puts a procedure ahead of names declared on the same line, and next to its copy
        // from a second inclusion, which the removal of duplicates below depends on.
        add({p.header_line, 0, 0}, p.kind == procedure_kind::definefont ? file_definition::font : file_definition::procedure, k);
    }
    for (std::uint32_t k = 0; k < site.symbols.symbols.size(); ++k) {
        const symbol& s = site.symbols.symbols[k];
        if (s.declaration.line <= 0) continue;
        if (s.kind == symbol_kind::global) add(s.declaration, file_definition::global, k);
        else if (s.kind == symbol_kind::label) add(s.declaration, file_definition::label, k);
    }
    for (std::vector<file_definition>& list : site.definitions) {
        // Being stable, the sort keeps entries at the same position in the order they were added,
        // so std::unique, which compares neighbours and keeps the first, retains the procedure
        // with the lower index.
        std::stable_sort(list.begin(), list.end(), [](const file_definition& a, const file_definition& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        });
        // A file included twice defines its procedures once, as its first inclusion did.
        list.erase(std::unique(list.begin(), list.end(),
                               [&](const file_definition& a, const file_definition& b) {
                                   return a.line == b.line && a.kind == b.kind &&
                                          (a.kind == file_definition::procedure || a.kind == file_definition::font) &&
                                          procedure_name(site.model, site.model.procedures[a.index]) ==
                                              procedure_name(site.model, site.model.procedures[b.index]);
                               }),
                   list.end());
    }
}

}  // namespace

// The single place that turns a page number into a file name, so links and written pages agree:
// for "symbols", 0 gives symbols.html and 1 gives symbols-2.html.
std::string table_page_name(std::string_view first, std::string_view stem, std::size_t k) {
    if (k == 0) return std::string(first);
    return std::string(stem) + "-" + std::to_string(k + 1) + ".html";
}

void append_name(std::string& out, text_view name) {
    if (name.empty()) out += "(no name)";
    else append_html_escaped(out, name);
}

// The CSS class of a symbol's kind: the kind's name.
std::string kind_class(symbol_kind kind) { return utf8_bytes(symbol_kind_name(kind)); }

void site_context::emit(std::string_view name, std::string_view bytes) {
    // After the first failure nothing more reaches the sink, and that first message is kept. An
    // empty result from the sink means success.
    if (!failure.empty()) return;
    failure = sink(name, bytes);
}

line_origin site_context::origin(int line) const { return origin_of_line(program, line); }

void site_context::file_line_href(std::string& out, int file, int line, link_origin from) const {
    if (file < 0 || static_cast<std::size_t>(file) >= sources.size()) file = 0;
    const source_parts& parts = sources[file];
    const auto after = std::upper_bound(parts.first_lines.begin(), parts.first_lines.end(), line);
    const std::size_t part = after == parts.first_lines.begin() ? 0 : after - parts.first_lines.begin() - 1;
    // A link within the page it stands on is only a fragment, so it does not load the page again.
    if (file != from.file || part != from.part) out += parts.pages[part];
    out += "#L";
    append_number(out, line);
}

void site_context::line_href(std::string& out, int line, link_origin from) const {
    const line_origin o = origin(line);
    file_line_href(out, o.file, o.line, from);
}

void site_context::file_line_reference(std::string& out, int file, int line) const {
    // The file name is shown only when the program has several files; otherwise the number alone
    // is clear.
    if (several_files() && file >= 0 && static_cast<std::size_t>(file) < file_names.size()) {
        out += file_names[file];
        out += ':';
    }
    append_number(out, line);
}

void site_context::line_reference(std::string& out, int line) const {
    const line_origin o = origin(line);
    file_line_reference(out, o.file, o.line);
}

void site_context::line_link(std::string& out, int line) const {
    out += "<a href=\"";
    line_href(out, line);
    out += "\">";
    line_reference(out, line);
    out += "</a>";
}

// `referred` holds lines of the whole program, while the numbers shown are those within each file.
// At most `most` are linked and the rest are only counted: 12 lines with a limit of 10 end in "and
// 2 more lines".
void site_context::line_links(std::string& out, std::span<const int> referred, std::size_t most) const {
    const std::size_t listed = std::min(referred.size(), most);
    if (!several_files()) {
        for (std::size_t k = 0; k < listed; ++k) {
            if (k) out += ' ';
            out += "<a href=\"";
            line_href(out, referred[k]);
            out += "\">";
            append_number(out, origin(referred[k]).line);
            out += "</a>";
        }
    } else {
        // The files in the order of their first reference, each with its referred.
        std::vector<std::pair<int, std::vector<int>>> groups;
        for (std::size_t k = 0; k < listed; ++k) {
            const int file = std::max(0, origin(referred[k]).file);
            auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == file; });
            // insert may move the vector's elements, so the iterator it returns replaces the old
            // one.
            if (group == groups.end()) group = groups.insert(groups.end(), {file, {}});
            group->second.push_back(referred[k]);
        }
        for (std::size_t g = 0; g < groups.size(); ++g) {
            out += g ? "; <span class=\"rf\">" : "<span class=\"rf\">";
            out += file_names[groups[g].first];
            out += ':';
            for (int line : groups[g].second) {
                out += " <a href=\"";
                line_href(out, line);
                out += "\">";
                append_number(out, origin(line).line);
                out += "</a>";
            }
            out += "</span>";
        }
    }
    if (referred.size() > listed) {
        out += " and ";
        append_count(out, referred.size() - listed);
        out += " more lines";
    }
}

void site_context::references_href(std::string& out, std::uint32_t s) const {
    // symbol_pages starts out as all zeros, so a table cut into several pages needs its real page
    // numbers stored before links are written. The anchor is the symbol's index.
    out += table_page_name("symbols.html", "symbols", static_cast<std::size_t>(symbol_pages[s]));
    out += "#S";
    append_number(out, s);
}

void site_context::calls_href(std::string& out, int procedure) const {
    out += table_page_name("calls.html", "calls", static_cast<std::size_t>(call_pages[procedure]));
    out += "#P";
    append_number(out, procedure);
}

void site_context::symbol_href(std::string& out, std::uint32_t s, link_origin from) const {
    const std::string_view target = symbol_targets[s];
    if (target.empty()) {
        references_href(out, s);
        return;
    }
    if (from.file >= 0) {
        const std::string& page = sources[from.file].pages[from.part];
        // The stored target always names its page. The "#" right after the name proves that the
        // whole name matched, and the size test keeps that index in range. On source-a.html,
        // "source-a.html#L12" shrinks to "#L12".
        if (target.size() > page.size() && target[page.size()] == '#' && target.starts_with(page)) {
            out += target.substr(page.size());
            return;
        }
    }
    out += target;
}

namespace {

// Leaves the tag open inside the href attribute; the caller appends the address and then calls
// close_symbol_link.
void open_symbol_link(std::string& out, const site_context& site, std::uint32_t s, bool declaration) {
    out += "<a class=\"";
    out += kind_class(site.symbols.symbols[s].kind);
    if (declaration) out += " def";
    out += "\" href=\"";
}

void close_symbol_link(std::string& out, const site_context& site, std::uint32_t s, std::string_view shown) {
    out += "\" title=\"";
    out += site.symbol_titles[s];
    out += "\">";
    // Written as it is, so callers must pass text that is already escaped.
    out += shown;
    out += "</a>";
}

}  // namespace

void site_context::symbol_link(std::string& out, std::uint32_t s, std::string_view shown, bool declaration,
                               link_origin from) const {
    open_symbol_link(out, *this, s, declaration);
    // A declaration links to the list of its references, since a link to itself would lead
    // nowhere; any other mention links to the declaration.
    if (declaration) references_href(out, s);
    else symbol_href(out, s, from);
    close_symbol_link(out, *this, s, shown);
}

void site_context::symbol_link_to(std::string& out, std::uint32_t s, std::string_view href,
                                  std::string_view shown) const {
    open_symbol_link(out, *this, s, false);
    out += href;
    close_symbol_link(out, *this, s, shown);
}

void site_context::line_excerpt(std::string& out, int line, std::size_t most) const {
    // Lines count from 1 through the whole program; a line outside it adds nothing.
    if (line < 1 || static_cast<std::size_t>(line) > lines.size()) return;
    text_view shown = lines[line - 1];
    while (!shown.empty() && (shown.front() == u' ' || shown.front() == u'\t')) shown.remove_prefix(1);
    if (shown.size() > most) {
        // Cut before escaping, so no entity is split, and one short of `most` to leave room for
        // the ellipsis: with a limit of 5, "abcdefg" becomes "abcd" and the ellipsis. `most` must
        // be at least 1.
        append_html_escaped(out, shown.substr(0, most - 1));
        out += "\xE2\x80\xA6";
    } else {
        append_html_escaped(out, shown);
    }
}

// The order matters: the diagnostics read the split lines, and the symbols' titles and the graph's
// links need the pages that name_pages has named. The lines are views that may point into
// line_storage, so both live in the site.
void prepare_site(site_context& site) {
    site.lines = source_lines(site.program.source, site.line_storage);
    site.diagnostics =
        program_diagnostics(site.model, site.symbols, site.lines, &site.program, site.options.severities);
    name_pages(site);
    resolve_symbols(site);
    build_graph(site);
    collect_definitions(site);
}

}  // namespace zp
