// The calls pages: for each procedure a small drawing of its callers on the
// left and its callees on the right, its callers with the place and text of
// each call, and its callees; each caller and callee leads to its own
// section. The pages are planned before any page is made, so that every
// page links to the section of any procedure.

#include <algorithm>

#include "analysis/parallel_work.h"
#include "analysis/procedure_documentation.h"
#include "formats/visible_text.h"
#include "site/page_frame.h"
#include "site/site_pages.h"

namespace zp {

namespace {

// A caller's calls listed with their text; the rest are counted.
constexpr std::size_t max_listed_sites = 10;
// Drawn on each side of the small graph; the rest are counted.
constexpr std::size_t most_drawn = 12;

// The procedures are nodes 0 to procedures.size() - 1 of the graph, in the model's order, and
// callers_list gives the number procedures.size() to the main program. That node therefore fails
// the test and is shown without a link to a section. With 40 procedures, node 39 has a section and
// node 40 has none.
bool has_section(const site_context& site, int node) {
    return node >= 0 && static_cast<std::size_t>(node) < site.model.procedures.size();
}

// One node box of a small graph: the procedure's own box leads to its header
// line, the others to their sections.
void small_node(const site_context& site, std::string& out, int node, int x, int y, int width, bool centre) {
    const graph_node& n = site.graph.nodes[node];
    const bool linked = centre ? !n.link.empty() : has_section(site, node);
    if (linked) {
        out += "<a href=\"";
        if (centre) out += n.link;
        else site.calls_href(out, node);
        out += "\">";
    }
    out += "<rect ";
    if (centre) out += "class=\"c\" ";
    out += "x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(width) +
           "\" height=\"20\"/><text x=\"" + std::to_string(x + 6) + "\" y=\"" + std::to_string(y + 14) + "\">";
    const text_view name = n.name;
    const std::size_t shown = 26;
    // A name of 26 units is written whole; one of 27 is cut to 25 and an ellipsis, so that the
    // text takes up no more than 26 places of the box. The cut is made before escaping, as a cut
    // afterwards could split an entity.
    if (name.size() > shown) {
        append_html_escaped(out, name.substr(0, shown - 1));
        out += "\xE2\x80\xA6";
    } else {
        append_name(out, name);
    }
    out += "</text>";
    if (linked) out += "</a>";
}

// The look of the boxes and arrows is in site.css (svg.mini), so that each drawing holds its geometry alone.
void arrow(std::string& out, int x1, int y1, int x2, int y2) {
    out += "<line x1=\"" + std::to_string(x1) + "\" y1=\"" + std::to_string(y1) + "\" x2=\"" + std::to_string(x2) +
           "\" y2=\"" + std::to_string(y2) + "\"/>";
}

// Callers on the left, the procedure in the middle, callees on the right.
void small_graph(const site_context& site, std::string& out, int node) {
    constexpr std::size_t most = most_drawn;
    constexpr int width = 190, gap = 70, row = 26;
    const std::vector<int>& left = site.callers[node];
    const std::vector<int>& right = site.callees[node];
    const std::size_t left_shown = std::min(left.size(), most), right_shown = std::min(right.size(), most);
    // With 15 callers and 3 callees, left_shown is 12 and the line that counts the other 3 takes
    // one more row, so rows is 13 and the height 13 * 26 + 8 = 346. A procedure with neither still
    // gets one row for its own box.
    const std::size_t rows =
        std::max<std::size_t>({1, left_shown + (left.size() > most), right_shown + (right.size() > most)});
    const int height = static_cast<int>(rows) * row + 8;
    const int total_width = 3 * width + 2 * gap + 4;
    out += "<svg class=\"mini\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(total_width) +
           "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(total_width) + " " +
           std::to_string(height) + "\">";
    const int centre_x = width + gap + 2, centre_y = (height - 20) / 2;
    // Boxes are 20 high, so y + 10 is the middle of a box's side. Arrows follow the calls: from a
    // caller's right side to the centre's left, and from the centre's right side to a callee's
    // left.
    auto column = [&](const std::vector<int>& nodes, std::size_t shown, int x, bool on_left) {
        for (std::size_t k = 0; k < shown; ++k) {
            const int y = 4 + static_cast<int>(k) * row;
            small_node(site, out, nodes[k], x, y, width, false);
            if (on_left) arrow(out, x + width, y + 10, centre_x, centre_y + 10);
            else arrow(out, centre_x + width, centre_y + 10, x, y + 10);
        }
        if (nodes.size() > shown) {
            out += "<text x=\"" + std::to_string(x + 6) + "\" y=\"" +
                   std::to_string(4 + static_cast<int>(shown) * row + 14) + "\">and ";
            append_number(out, static_cast<long long>(nodes.size() - shown));
            out += " more</text>";
        }
    };
    column(left, left_shown, 2, true);
    column(right, right_shown, centre_x + width + gap, false);
    small_node(site, out, node, centre_x, centre_y, width, true);
    out += "</svg>\n";
}

// A procedure's name leading to its section, with a link to its header beside it.
void procedure_reference(const site_context& site, std::string& out, int node) {
    const graph_node& n = site.graph.nodes[node];
    // The main program can be a caller but has no section, so its name is written plain and
    // without the header link.
    if (!has_section(site, node)) {
        append_name(out, n.name);
        return;
    }
    out += "<a href=\"";
    site.calls_href(out, node);
    out += "\">";
    append_name(out, n.name);
    out += "</a> <a class=\"hd\" href=\"";
    out += n.link;
    out += "\" title=\"its header line\">header</a>";
}

// Each caller once, with the place and the text of its calls.
void callers_list(const site_context& site, std::string& out, int node) {
    const std::vector<int>& callers = site.callers[node];
    if (callers.empty()) {
        out += "<p>Called by: none</p>\n";
        return;
    }
    // A call whose caller is negative comes from the main program; it is given the main program's
    // node number so that it can be found among `callers`.
    const int main_node = static_cast<int>(site.model.procedures.size());
    std::vector<std::vector<std::uint32_t>> sites(callers.size());
    for (std::uint32_t call : site.call_sites[node]) {
        const int caller = site.symbols.calls[call].caller < 0 ? main_node : site.symbols.calls[call].caller;
        // The binary search needs site.callers[node] in ascending order; otherwise calls would go
        // missing from the list. A call whose caller is not in it is passed over.
        const auto at = std::lower_bound(callers.begin(), callers.end(), caller);
        if (at == callers.end() || *at != caller) continue;
        // A line that calls it twice is listed once.
        std::vector<std::uint32_t>& list = sites[at - callers.begin()];
        if (list.empty() || site.symbols.calls[list.back()].at.line != site.symbols.calls[call].at.line)
            list.push_back(call);
    }
    out += "<p>Called by:</p>\n<ul class=\"sites\">\n";
    const std::size_t listed = std::min(callers.size(), max_row_references);
    for (std::size_t k = 0; k < listed; ++k) {
        out += "<li>";
        procedure_reference(site, out, callers[k]);
        out += ':';
        const std::vector<std::uint32_t>& calls = sites[k];
        const std::size_t shown = std::min(calls.size(), max_listed_sites);
        for (std::size_t c = 0; c < shown; ++c) {
            const int line = site.symbols.calls[calls[c]].at.line;
            out += c ? "<br>" : " ";
            site.line_link(out, line);
            out += " <code>";
            site.line_excerpt(out, line);
            out += "</code>";
        }
        if (calls.size() > shown) {
            out += "<br>and ";
            append_count(out, calls.size() - shown);
            out += " more lines";
        }
        out += "</li>\n";
    }
    if (callers.size() > listed) {
        out += "<li>and ";
        append_count(out, callers.size() - listed);
        out += " more callers</li>\n";
    }
    out += "</ul>\n";
}

// Gives the callees by name in one paragraph; the places of the calls are found in the callee's
// own section, under its callers.
void callees_list(const site_context& site, std::string& out, int node) {
    const std::vector<int>& callees = site.callees[node];
    out += "<p>Calls:";
    if (callees.empty()) out += " none";
    const std::size_t listed = std::min(callees.size(), max_row_references);
    for (std::size_t k = 0; k < listed; ++k) {
        out += k ? ", " : " ";
        procedure_reference(site, out, callees[k]);
    }
    if (callees.size() > listed) {
        out += " and ";
        append_count(out, callees.size() - listed);
        out += " more";
    }
    out += "</p>\n";
}

// Writes to `out` alone, the site being const, which lets write_calls_pages make several sections
// at once on different threads. The id is P and the node's number; the contents of the page link
// to it as #P and the same number.
void calls_section(const site_context& site, std::string& out, int node) {
    out += "<section class=\"calls\" id=\"P";
    append_number(out, node);
    out += "\">\n<h2><a href=\"";
    out += site.graph.nodes[node].link;
    out += "\">";
    append_name(out, site.graph.nodes[node].name);
    out += "</a> (";
    append_html_escaped(out, procedure_kind_name(site.model.procedures[node].kind));
    out += ")</h2>\n";
    if (!site.documentation[node].empty()) {
        // Its lines as written: the page keeps their breaks and indentation.
        out += "<p class=\"doc\">";
        text_view rest = site.documentation[node];
        for (std::size_t lf; (lf = rest.find(u'\n')) != text_view::npos; rest.remove_prefix(lf + 1)) {
            append_html_escaped(out, rest.substr(0, lf));
            out += '\n';
        }
        append_html_escaped(out, rest);
        out += "</p>\n";
    }
    // The name is empty when name_procedure_graph_pages gave the procedure no page of its own, so
    // that function must have run before the sections are made.
    if (!site.procedure_graph_pages[node].empty())
        out += "<p><a href=\"" + site.procedure_graph_pages[node] + "\">Its callers and callees, two levels out, drawn</a></p>\n";
    small_graph(site, out, node);
    callers_list(site, out, node);
    callees_list(site, out, node);
    out += "</section>\n";
}

// An upper bound of a section's bytes with its entry in the contents, from
// the lengths of what it shows (every character escaped at worst);
// `reference` bounds a link to a line or a section.
std::size_t section_bytes(const site_context& site, int node, std::size_t reference) {
    // Six bytes for a unit is the length of a quotation mark written as an entity. A name of 20
    // units with a link of 30 bytes counts as 6 * 20 + 30 = 150.
    const auto name_bytes = [&](int n) { return 6 * site.graph.nodes[n].name.size() + site.graph.nodes[n].link.size(); };
    std::size_t bytes = 800 + 4 * name_bytes(node) + 6 * site.documentation[node].size();
    const std::size_t drawn =
        std::min(site.callers[node].size(), most_drawn) + std::min(site.callees[node].size(), most_drawn);
    bytes += drawn * (400 + 6 * 26 + reference) + 120;
    for (int n : site.callers[node]) bytes += 160 + name_bytes(n) + reference;
    for (int n : site.callees[node]) bytes += 160 + name_bytes(n) + reference;
    // callers_list shows at most max_listed_sites lines for a caller, so many calls from few
    // callers are capped: 50 calls from 3 callers count as 30, not 50.
    bytes += std::min(site.call_sites[node].size(), site.callers[node].size() * max_listed_sites) *
             (120 + 6 * 80 + 2 * reference);
    return bytes;
}

}  // namespace

// Must run before write_calls_pages, which reads call_pages and documentation. It needs callers,
// callees, call_sites and the sources' page names filled in, with at least one page for each
// source, and call_pages already as long as the procedures, since its entries are set by index.
void plan_calls_pages(site_context& site) {
    site.documentation.resize(site.model.procedures.size());
    for (std::size_t k = 0; k < site.model.procedures.size(); ++k)
        site.documentation[k] = procedure_documentation(site.lines, site.model.procedures[k], site.keywords, site.program.origins);
    std::size_t reference = 120;
    for (std::size_t f = 0; f < site.sources.size(); ++f)
        reference = std::max(reference, 120 + site.sources[f].pages.back().size() + site.file_names[f].size());
    std::size_t page = 0, bytes = 0, first = 0;
    for (std::size_t k = 0; k < site.model.procedures.size(); ++k) {
        const std::size_t more = section_bytes(site, static_cast<int>(k), reference);
        // The test k > first keeps a section that is too big by itself on a page of its own,
        // rather than leaving an empty page before it. If the limit were 100, sections of 60, 50
        // and 30 bytes would go to pages 0, 1 and 1: 60 + 50 is too much, 50 + 30 is not.
        if (k > first && (k - first == max_table_rows || bytes + more > max_page_bytes)) {
            ++page;
            bytes = 0;
            first = k;
        }
        bytes += more;
        site.call_pages[k] = static_cast<int>(page);
    }
}

void write_calls_pages(site_context& site) {
    const std::size_t total = site.model.procedures.size();
    const table_pages table{"calls.html", "main", "calls", total, "Procedures"};
    const int workers = thread_count(site.options.threads);
    std::vector<std::string> rendered(static_cast<std::size_t>(workers));
    std::size_t first = 0, page = 0;
    // The body runs once even with no procedures, so that calls.html, which other pages link to by
    // name, still gets written.
    do {
        std::size_t end = first;
        while (end < total && static_cast<std::size_t>(site.call_pages[end]) == page) ++end;
        // Each range has a buffer of its own, so the threads share no output, and `rendered` must
        // have at least as many buffers as there are ranges. b and e count from `first`.
        const work_ranges ranges = split_work(end - first, workers, 64);
        for_each_range(ranges, [&](std::size_t k, std::size_t b, std::size_t e) {
            rendered[k].clear();
            for (std::size_t p = first + b; p < first + e; ++p) calls_section(site, rendered[k], static_cast<int>(p));
        });
        std::string& out = site.page_buffer;
        out.clear();
        begin_page(out, page == 0 ? std::string("Callers and callees")
                                  : "Callers and callees, page " + std::to_string(page + 1), true);
        out += "<h1>Callers and callees of each procedure</h1>\n";
        filter_box(out);
        out += "<svg class=\"defs\" width=\"0\" height=\"0\" aria-hidden=\"true\"><defs><marker id=\"arrow\" "
               "viewBox=\"0 0 8 8\" refX=\"8\" refY=\"4\" markerWidth=\"7\" markerHeight=\"7\" orient=\"auto\">"
               "<path d=\"M0 0L8 4L0 8z\"/></marker></defs></svg>\n";
        if (total == 0) out += "<p class=\"note\">The program defines no procedures.</p>\n";
        append_pager(out, table, page, first, end, end < total);
        if (end > first) {
            out += "<section id=\"contents\">\n<h2>Procedures on this page</h2>\n<p class=\"toc\">";
            for (std::size_t k = first; k < end; ++k) {
                out += "<a href=\"#P";
                append_number(out, static_cast<long long>(k));
                out += "\">";
                append_name(out, site.graph.nodes[k].name);
                out += "</a> ";
            }
            out += "</p>\n</section>\n";
        }
        // Joining the buffers by range number gives the sections in procedure order. Buffers from
        // ranges.count on can still hold the text of an earlier page, so they must be left out.
        for (std::size_t k = 0; k < ranges.count; ++k) out += rendered[k];
        append_pager(out, table, page, first, end, end < total);
        end_page(out);
        site.emit(table_page_name(table.first, table.stem, page), out);
        first = end;
        ++page;
    } while (first < total && site.failure.empty());
}

}  // namespace zp
