// The source pages: each part of a file starts with the definitions it
// holds, then its lines, numbered, coloured, every counted name a link to
// its declaration with its kind and place as a tooltip, the names of
// included files links to their pages, and the program's diagnostics
// marked on their lines.

#include <algorithm>

#include "analysis/diagnostics.h"
#include "analysis/parallel_work.h"
#include "analysis/source_lines.h"
#include "formats/visible_text.h"
#include "site/page_frame.h"
#include "site/site_pages.h"
#include "site/syntax_colour.h"

namespace zp {

namespace {

// A counted word as it stands in one file.
struct file_occurrence {
    // The line is counted within the file, not within the whole program, and both line and column
    // start at one, so column 5 is the character at offset 4 of the line's text.
    int line, column, length;
    // Index into site.symbols.symbols.
    std::uint32_t symbol;
    // True only for the very word that declares the symbol; source_line hands it on to
    // symbol_link.
    bool declaration;
};

// Every counted word of every file, sorted by its place in the file.
std::vector<std::vector<file_occurrence>> occurrences_by_file(const site_context& site) {
    // One list per program file, under the same index as program.files; a file without counted
    // words keeps an empty list, so callers can index without a check.
    std::vector<std::vector<file_occurrence>> by_file(site.program.files.size());
    for (const symbol_occurrence& o : site.symbols.by_position) {
        // Positions in the symbol table count lines of the whole program with its includes in
        // place; origin turns such a line into a file and a line of that file.
        const line_origin where = site.origin(o.at.line);
        if (where.file < 0 || static_cast<std::size_t>(where.file) >= by_file.size()) continue;
        const word_position& d = site.symbols.symbols[o.symbol].declaration;
        // The declaration is compared in lines of the whole program, before the mapping. In a file
        // included twice, the same word has two program lines, and at most one of them is the
        // declaration.
        by_file[where.file].push_back(
            {where.line, o.at.column, o.at.length, o.symbol, d.line == o.at.line && d.column == o.at.column});
    }
    for (std::vector<file_occurrence>& list : by_file) {
        auto before = [](const file_occurrence& a, const file_occurrence& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        };
        // The check spares the sort when the words already arrive in order. The sort must be
        // stable: words at the same place keep their order of arrival, and the unique below keeps
        // the first of them.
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

// A diagnostic as it stands on a line of one file.
struct file_diagnostic {
    int line;
    // Points into site.diagnostics, so that list must not change while the pages are made.
    const diagnostic* found;
};

// The program's diagnostics by file in line order.
std::vector<std::vector<file_diagnostic>> diagnostics_by_file(const site_context& site) {
    std::vector<std::vector<file_diagnostic>> by_file(site.program.files.size());
    for (const diagnostic& d : site.diagnostics) {
        // A diagnostic that carries a directive's own file and line is placed there; the others
        // are placed by their line in the whole program.
        const line_origin where = d.directive.file >= 0 ? d.directive : site.origin(d.at.line);
        if (where.file >= 0 && static_cast<std::size_t>(where.file) < by_file.size())
            by_file[where.file].push_back({where.line, &d});
    }
    // diagnostic_mark and part_page both rely on the line order. Being stable, the sort also keeps
    // the messages of one line in the order of site.diagnostics.
    for (std::vector<file_diagnostic>& list : by_file)
        std::stable_sort(list.begin(), list.end(),
                         [](const file_diagnostic& a, const file_diagnostic& b) { return a.line < b.line; });
    return by_file;
}

// "warning: MESSAGE [code]", and " (3 times)" for a message the line repeats.
void append_message(std::string& out, const diagnostic& d, int times) {
    out += severity_name(d.severity);
    out += ": ";
    // Only the message is escaped; the severity and code names go out as they are, so they must
    // hold no HTML characters.
    append_html_escaped(out, d.message);
    out += " [";
    out += diagnostic_code_name(d.code);
    out += ']';
    if (times > 1) out += " (" + std::to_string(times) + " times)";
}

// The diagnostics of a line as one mark after its text: their count in the
// colour of the worst, their messages, each once, as its tooltip and shown
// when it is tapped or reached by the keyboard. Notes count and show only
// when the reader asks for them (the page's toggle).
void diagnostic_mark(std::string& out, int number, const std::vector<file_diagnostic>& diagnostics, std::size_t& next) {
    while (next < diagnostics.size() && diagnostics[next].line < number) ++next;
    // The line's diagnostics are the range from next up to end. As next only moves forward, the
    // lines of a part have to be asked for in ascending order.
    std::size_t end = next;
    while (end < diagnostics.size() && diagnostics[end].line == number) ++end;
    if (end == next) return;
    // Equal diagnostics of the line merged into one entry, with the number of times they occur.
    struct message {
        const diagnostic* found;
        int times;
    };
    std::vector<message> messages;
    std::size_t notes = 0;
    // Severities compare from worst to mildest, so std::min finds the worst, and the search starts
    // from hint as the mildest.
    diagnostic_severity worst = diagnostic_severity::hint;
    for (std::size_t k = next; k < end; ++k) {
        const diagnostic& d = *diagnostics[k].found;
        notes += is_note(d.severity);
        worst = std::min(worst, d.severity);
        // Code, severity and text must all agree to count as a repeat: three equal diagnostics
        // give one entry with times 3, while the total still counts three.
        const auto same = std::find_if(messages.begin(), messages.end(), [&](const message& m) {
            return m.found->code == d.code && m.found->severity == d.severity && m.found->message == d.message;
        });
        if (same != messages.end()) ++same->times;
        else messages.push_back({&d, 1});
    }
    const std::size_t total = end - next;
    // Moved on before anything is written, so that the next line starts behind this one's
    // diagnostics.
    next = end;
    const bool only_notes = notes == total;
    out += " <span class=\"dg dg-";
    // The severity's name serves as part of the class name, as in dg-warning; a style sheet that
    // colours the marks depends on these names.
    out += severity_name(worst);
    if (only_notes) out += " only-notes";
    out += "\" tabindex=\"0\" title=\"";
    bool first = true;
    for (const message& m : messages) {
        // The tooltip is fixed text that no toggle can change, so it leaves notes out as soon as
        // the line has anything else. The list below holds them all, with a class that tells the
        // notes apart.
        if (is_note(m.found->severity) && !only_notes) continue;
        // A line feed written as a character reference, which puts each message on a line of its
        // own in the title attribute.
        if (!first) out += "&#10;";
        first = false;
        append_message(out, *m.found, m.times);
    }
    out += "\">";
    // With both notes and others, two counts are written and their classes let one of them be
    // shown: of five diagnostics with two notes, n-all holds 5 and n-some holds 3.
    if (notes > 0 && !only_notes) {
        out += "<span class=\"n-all\">" + std::to_string(total) + "</span><span class=\"n-some\">" +
               std::to_string(total - notes) + "</span>";
    } else {
        out += std::to_string(total);
    }
    out += "<span class=\"dm\">";
    for (const message& m : messages) {
        out += is_note(m.found->severity) ? "<span class=\"m m-note\">" : "<span class=\"m\">";
        append_message(out, *m.found, m.times);
        out += "</span>";
    }
    out += "</span></span>";
}

// The file an #INCLUDE line of `file` names, when it is one of the program's files; else -1.
int included_file_of(const site_context& site, std::size_t file, text_view line) {
    // A program of a single file has nothing to link to, so the line need not be parsed at all.
    if (site.program.files.size() < 2) return -1;
    const std::optional<text_view> name = include_directive_name(line);
    if (!name) return -1;
    // The name is resolved from the including file and the main file, files[0], and the result
    // must equal a listed path exactly. The search starts at 1, so a line never links to the main
    // file.
    const text path = resolve_include_name(site.program.files[file], site.program.files[0], *name);
    for (std::size_t k = 1; k < site.program.files.size(); ++k)
        if (site.program.files[k] == path) return static_cast<int>(k);
    return -1;
}

// The definitions between two lines of a file, grouped by kind.
void definitions_list(const site_context& site, std::string& out, std::size_t file,
                      std::span<const file_definition> definitions, link_origin here) {
    if (definitions.empty()) return;
    // Indexed by the definition's kind, so the order here must follow that of file_definition's
    // kinds, from procedure to label.
    static const char* const headings[] = {"Procedures", "Fonts", "Globals", "Labels"};
    out += "<section id=\"definitions\">\n<h2>Defined here</h2>\n<dl class=\"defs\">\n";
    // One pass over the definitions for each kind, which groups them while keeping the order of
    // their lines within a group. A kind without definitions writes nothing, since its heading
    // comes only with its first entry.
    for (int kind = file_definition::procedure; kind <= file_definition::label; ++kind) {
        bool any = false;
        for (const file_definition& d : definitions) {
            if (d.kind != kind) continue;
            out += any ? " " : std::string("<dt>") + headings[kind] + "</dt><dd>";
            any = true;
            std::string shown;
            if (kind == file_definition::procedure || kind == file_definition::font) {
                // What d.index counts depends on the kind: for procedures and fonts it is a place
                // in model.procedures, for globals and labels a place in symbols.symbols.
                const procedure_entry& p = site.model.procedures[d.index];
                append_name(shown, procedure_name(site.model, p));
                // The table may be shorter than the list of procedures or hold a negative entry;
                // both mean there is no symbol, and the link then goes straight to the line of the
                // definition.
                const int s = site.symbols.procedure_symbols.size() > d.index ? site.symbols.procedure_symbols[d.index] : -1;
                if (s >= 0) {
                    site.symbol_link(out, static_cast<std::uint32_t>(s), shown, false, here);
                    continue;
                }
                out += "<a href=\"";
                site.file_line_href(out, static_cast<int>(file), d.line, here);
                out += "\" title=\"font, declared at ";
                site.file_line_reference(out, static_cast<int>(file), d.line);
                out += "\">" + shown + "</a>";
            } else {
                append_name(shown, symbol_name(site.model, site.symbols.symbols[d.index]));
                site.symbol_link(out, d.index, shown, false, here);
            }
        }
        if (any) out += "</dd>\n";
    }
    out += "</dl>\n</section>\n";
}

void part_pager(const site_context& site, std::string& out, std::size_t file, std::size_t part, int line_count) {
    const source_parts& parts = site.sources[file];
    if (parts.pages.size() < 2) return;
    // A part ends just before the next one starts; the last part ends with the file.
    const int last = part + 1 < parts.first_lines.size() ? parts.first_lines[part + 1] - 1 : line_count;
    out += "<p class=\"pager\">Lines ";
    append_count(out, static_cast<std::size_t>(parts.first_lines[part]));
    out += " to ";
    append_count(out, static_cast<std::size_t>(last));
    out += " of ";
    append_count(out, static_cast<std::size_t>(line_count));
    out += " \xC2\xB7 parts:";
    for (std::size_t k = 0; k < parts.pages.size(); ++k) {
        out += ' ';
        // The part being shown is a bold number instead of a link to itself. Parts are numbered
        // from one for the reader but from zero in the code.
        if (k == part) {
            out += "<strong>";
            append_number(out, static_cast<long long>(k + 1));
            out += "</strong>";
            continue;
        }
        out += "<a href=\"" + parts.pages[k] + "\">";
        append_number(out, static_cast<long long>(k + 1));
        out += "</a>";
    }
    out += "</p>\n";
}

// What a file's lines need besides their text: the procedures whose headers
// they hold and whether they are a cfunction's, csub's or font's body.
struct file_lines {
    std::vector<std::pair<int, int>> headers;  // line and procedure, in line order
    // Indexed by the line number itself, so element 0 stands for no line. It reaches only as far
    // as the last marked line and may be empty, so its size must be checked before a look-up.
    std::vector<bool> in_body;                 // by line
};

// Writes one numbered line: its tokens in order as links, coloured spans or plain text, then the
// header links and the diagnostics mark. The caller must go through the lines in ascending order,
// because next and next_diagnostic are carried from line to line and never step back. tokens is
// only a buffer, reused to save allocations.
void source_line(const site_context& site, std::string& out, link_origin here, int number, text_view line,
                 int digits, const std::vector<file_occurrence>& words, std::size_t& next,
                 const std::vector<file_diagnostic>& diagnostics, std::size_t& next_diagnostic,
                 const file_lines& marks, std::vector<line_token>& tokens) {
    const std::size_t file = static_cast<std::size_t>(here.file);
    out += "<span id=\"L";
    append_number(out, number);
    out += "\"><a class=\"ln\" href=\"#L";
    append_number(out, number);
    out += "\">";
    const std::string shown = std::to_string(number);
    out.append(static_cast<std::size_t>(digits) - std::min<std::size_t>(shown.size(), digits), ' ');
    out += shown;
    out += "</a>";
    while (next < words.size() && words[next].line < number) ++next;
    colour_line(line, site.keywords, tokens,
                static_cast<std::size_t>(number) < marks.in_body.size() && marks.in_body[number]);
    // Looked up once per line; every string token of an #INCLUDE line that names a program file
    // then becomes a link.
    const int included = included_file_of(site, file, line);
    std::string piece_html;
    for (const line_token& token : tokens) {
        const text_view piece = line.substr(token.start, token.length);
        while (next < words.size() && words[next].line == number && words[next].column - 1 < token.start) ++next;
        // A word is linked only when it covers the token exactly, in both start and length. One
        // that does not fit is passed over by the loop above at a later token or line, and the
        // token is just coloured.
        const bool counted = next < words.size() && words[next].line == number &&
                             words[next].column - 1 == token.start && words[next].length == token.length;
        if (counted) {
            const file_occurrence& w = words[next++];
            // symbol_link is given finished HTML, so the piece is escaped here first.
            piece_html.clear();
            append_html_escaped(piece_html, piece);
            site.symbol_link(out, w.symbol, piece_html, w.declaration, here);
            continue;
        }
        // Stays null for plain words and other text, which are written without a span to keep the
        // page small.
        const char* css = nullptr;
        switch (token.kind) {
            case token_kind::string: css = "s"; break;
            case token_kind::comment: css = "c"; break;
            case token_kind::keyword: css = "k"; break;
            case token_kind::number: css = "d"; break;
            case token_kind::data: css = "x"; break;
            case token_kind::word:
            case token_kind::other: break;
        }
        if (token.kind == token_kind::string && included >= 0) {
            out += "<a class=\"s\" href=\"";
            // The link leads to the first part of the included file, so each file's list of pages
            // must have at least one entry.
            out += site.sources[included].pages[0];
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
    // Procedure indexes start at 0, so the pair with -1 sorts before every real entry of the line
    // and the search lands on the line's first header.
    const auto header = std::lower_bound(marks.headers.begin(), marks.headers.end(), std::pair<int, int>(number, -1));
    for (auto at = header; at != marks.headers.end() && at->first == number; ++at) {
        out += " <a class=\"xr\" href=\"";
        site.calls_href(out, at->second);
        out += "\">callers and callees</a>";
        // An empty page name stands for a procedure without a graph of its own.
        if (!site.procedure_graph_pages[at->second].empty())
            out += " <a class=\"xr\" href=\"" + site.procedure_graph_pages[at->second] + "\">graph</a>";
    }
    diagnostic_mark(out, number, diagnostics, next_diagnostic);
    // Each line is a block of its own; a line feed between them would show as an empty line.
    out += "</span>";
}

// One part of a file, whole, into `out`.
void part_page(const site_context& site, std::size_t file, std::size_t part, const std::vector<text_view>& lines,
               const std::vector<file_occurrence>& words, const std::vector<file_diagnostic>& diagnostics,
               const file_lines& marks, std::string& out) {
    const source_parts& parts = site.sources[file];
    const std::vector<file_definition>& definitions = site.definitions[file];
    const int line_count = static_cast<int>(lines.size());
    // The width comes from the whole file rather than from the part, so the number column is
    // equally wide on every part.
    const int digits = static_cast<int>(std::to_string(lines.size()).size());
    const int first = parts.first_lines[part];
    // One past the part's last line. For the last part of an 800-line file that is 801, so the
    // loops below can use "less than end" throughout.
    const int end = part + 1 < parts.first_lines.size() ? parts.first_lines[part + 1] : line_count + 1;
    const link_origin here{static_cast<int>(file), part};
    out.clear();
    std::string title = site.file_names[file];
    if (parts.pages.size() > 1) title += ", part " + std::to_string(part + 1);
    begin_page(out, title, false);
    out += "<h1>" + site.file_names[file] + "</h1>\n";
    part_pager(site, out, file, part, line_count);
    // Both searches need the definitions sorted by line; together they cut out those from first up
    // to, but not including, end.
    const auto from = std::lower_bound(definitions.begin(), definitions.end(), first,
                                       [](const file_definition& d, int line) { return d.line < line; });
    const auto to = std::lower_bound(from, definitions.end(), end,
                                     [](const file_definition& d, int line) { return d.line < line; });
    definitions_list(site, out, file, std::span<const file_definition>(from, to), here);
    // Each part finds its own starting places by binary search, here and for the words below,
    // instead of carrying on from the part before. That is what lets the parts be made on several
    // threads at once.
    std::size_t next_diagnostic = std::lower_bound(diagnostics.begin(), diagnostics.end(), first,
                                                   [](const file_diagnostic& d, int line) { return d.line < line; }) -
                                  diagnostics.begin();
    // Counts notes singly, repeats included, from the part's first diagnostic up to its last line.
    const std::size_t notes = static_cast<std::size_t>(
        std::count_if(diagnostics.begin() + static_cast<std::ptrdiff_t>(next_diagnostic), diagnostics.end(),
                      [&](const file_diagnostic& d) { return d.line < end && is_note(d.found->severity); }));
    if (notes > 0) {
        out += "<p class=\"notes-toggle\" hidden><label><input type=\"checkbox\" id=\"show-notes\"> Show the notes (";
        append_count(out, notes);
        out += ")</label></p>\n";
    }
    out += "<pre class=\"src\">";
    std::vector<line_token> tokens;
    std::size_t next = std::lower_bound(words.begin(), words.end(), first, [](const file_occurrence& w, int line) {
                           return w.line < line;
                       }) - words.begin();
    // Lines are numbered from one but stored from zero. The two positions run on through the loop,
    // so the numbers have to rise.
    for (int number = first; number < end; ++number)
        source_line(site, out, here, number, lines[number - 1], digits, words, next, diagnostics, next_diagnostic,
                    marks, tokens);
    out += "</pre>\n";
    part_pager(site, out, file, part, line_count);
    end_page(out);
}

// The parts are made a few at a time on the site's threads and handed on in
// order, each thread's buffer kept from part to part.
void write_file_pages(site_context& site, std::size_t file, const std::vector<file_occurrence>& words,
                      const std::vector<file_diagnostic>& diagnostics, const file_lines& marks,
                      std::vector<std::string>& made) {
    // A file without a stored text is treated as empty.
    const text_view source = file < site.file_texts.size() ? text_view(site.file_texts[file]) : text_view();
    text storage;
    const std::vector<text_view> lines = source_lines(source, storage);
    const std::vector<std::string>& pages = site.sources[file].pages;
    // One buffer per thread, so a batch is as many parts as there are buffers: four buffers and
    // ten parts give batches of 4, 4 and 2. made must not be empty, or start would never advance.
    const std::size_t batch = made.size();
    // A failure is looked at only between batches: the parts of a batch that are already made are
    // still handed on, and no further batch is started.
    for (std::size_t start = 0; start < pages.size() && site.failure.empty(); start += batch) {
        const std::size_t count = std::min(batch, pages.size() - start);
        // Each part writes to its own element of made and only reads the site, so the ranges share
        // nothing they change.
        for_each_range(split_work(count, static_cast<int>(count), 1), [&](std::size_t, std::size_t b, std::size_t e) {
            for (std::size_t k = b; k < e; ++k) part_page(site, file, start + k, lines, words, diagnostics, marks, made[k]);
        });
        // Handed on by the calling thread alone, after the whole batch is made, which keeps the
        // pages in order whichever thread finished first.
        for (std::size_t k = 0; k < count; ++k) site.emit(pages[start + k], made[k]);
    }
}

}  // namespace

// Gathers the words, diagnostics and line marks of all files in one go, then writes the files one
// after another. The gathering has to come first, because each part only looks things up in these
// lists.
void write_source_pages(site_context& site) {
    const std::vector<std::vector<file_occurrence>> words = occurrences_by_file(site);
    const std::vector<std::vector<file_diagnostic>> diagnostics = diagnostics_by_file(site);
    std::vector<file_lines> marks(site.program.files.size());
    for (std::size_t k = 0; k < site.model.procedures.size(); ++k) {
        const procedure_entry& p = site.model.procedures[k];
        // Fonts get no link to callers and callees, so their headers are not listed.
        if (p.kind == procedure_kind::definefont) continue;
        const line_origin o = site.origin(p.header_line);
        if (o.file >= 0 && static_cast<std::size_t>(o.file) < marks.size())
            marks[o.file].headers.emplace_back(o.line, static_cast<int>(k));
    }
    // Indexed by lines of the whole program, which start at one; element 0 is therefore passed
    // over.
    const std::vector<bool> unscanned = unscanned_body_lines(site.model);
    for (std::size_t line = 1; line < unscanned.size(); ++line) {
        if (!unscanned[line]) continue;
        const line_origin o = site.origin(static_cast<int>(line));
        if (o.file < 0 || static_cast<std::size_t>(o.file) >= marks.size()) continue;
        std::vector<bool>& in_body = marks[o.file].in_body;
        if (in_body.size() <= static_cast<std::size_t>(o.line)) in_body.resize(static_cast<std::size_t>(o.line) + 1);
        in_body[o.line] = true;
    }
    for (file_lines& m : marks) {
        // Pairs sort by line and then by procedure, so the unique keeps the lowest procedure index
        // for each line. A file included twice thus shows one set of links on a header, not two.
        std::sort(m.headers.begin(), m.headers.end());
        m.headers.erase(std::unique(m.headers.begin(), m.headers.end(),
                                    [](const auto& a, const auto& b) { return a.first == b.first; }),
                        m.headers.end());
    }
    // Shared by all files, so that the memory of a buffer grown for one file is used again for the
    // next.
    std::vector<std::string> made(static_cast<std::size_t>(thread_count(site.options.threads)));
    for (std::size_t k = 0; k < site.program.files.size(); ++k)
        write_file_pages(site, k, words[k], diagnostics[k], marks[k], made);
}

}  // namespace zp
