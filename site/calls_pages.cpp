// The calls pages: for each procedure a small drawing of its callers on the
// left and its callees on the right, and both listed in full.

#include <algorithm>

#include "formats/visible_text.h"
#include "site/page_frame.h"
#include "site/site_pages.h"

namespace zp {

namespace {

// One node box of a small graph: a link to the node's header line, or plain text.
void small_node(const site_context& site, std::string& out, int node, int x, int y, int width, bool centre) {
    const graph_node& n = site.graph.nodes[node];
    // A node without a link gets the same box without the surrounding anchor; the closing tag
    // below tests the same condition.
    if (!n.link.empty()) {
        out += "<a href=\"";
        out += n.link;
        out += "\">";
    }
    out += "<rect ";
    if (centre) out += "class=\"c\" ";
    out += "x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(width) +
           "\" height=\"20\"/><text x=\"" + std::to_string(x + 6) + "\" y=\"" + std::to_string(y + 14) + "\">";
    const text_view name = n.name;
    const std::size_t shown = 26;
    // A name of 26 units is shown whole; a longer one keeps its first 25, followed by an ellipsis
    // written as its UTF-8 bytes.
    if (name.size() > shown) {
        append_html_escaped(out, name.substr(0, shown - 1));
        out += "\xE2\x80\xA6";
    } else {
        append_name(out, name);
    }
    out += "</text>";
    if (!n.link.empty()) out += "</a>";
}

// The look of the boxes and arrows is in site.css (svg.mini), so that each drawing holds its geometry alone.
void arrow(std::string& out, int x1, int y1, int x2, int y2) {
    out += "<line x1=\"" + std::to_string(x1) + "\" y1=\"" + std::to_string(y1) + "\" x2=\"" + std::to_string(x2) +
           "\" y2=\"" + std::to_string(y2) + "\"/>";
}

// Callers on the left, the procedure in the middle, callees on the right.
void small_graph(const site_context& site, std::string& out, int node) {
    // Each side shows at most this many boxes, which bounds the height of a drawing; node_list
    // gives the names below it.
    constexpr std::size_t most = 12;
    constexpr int width = 190, gap = 70, row = 26;
    const std::vector<int>& left = site.callers[node];
    const std::vector<int>& right = site.callees[node];
    const std::size_t left_shown = std::min(left.size(), most), right_shown = std::min(right.size(), most);
    // A side that is cut needs one more row for its "and N more" line: 20 callers take 12 + 1 = 13
    // rows, a height of 13 * 26 + 8 = 346. The minimum of 1 leaves room for the centre box when
    // there are neither callers nor callees.
    const std::size_t rows =
        std::max<std::size_t>({1, left_shown + (left.size() > most), right_shown + (right.size() > most)});
    const int height = static_cast<int>(rows) * row + 8;
    const int total_width = 3 * width + 2 * gap + 4;
    out += "<svg class=\"mini\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(total_width) +
           "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(total_width) + " " +
           std::to_string(height) + "\">";
    // The left column spans 2 to 192, the centre box 262 to 452 and the right column 522 to 712,
    // within a total width of 714. The box height of 20 is taken off before halving, so the centre
    // box sits midway.
    const int centre_x = width + gap + 2, centre_y = (height - 20) / 2;
    auto column = [&](const std::vector<int>& nodes, std::size_t shown, int x, bool on_left) {
        for (std::size_t k = 0; k < shown; ++k) {
            const int y = 4 + static_cast<int>(k) * row;
            small_node(site, out, nodes[k], x, y, width, false);
            // Arrows run from caller to callee, so both sides point right. The + 10 meets each box
            // at half its height.
            if (on_left) arrow(out, x + width, y + 10, centre_x, centre_y + 10);
            else arrow(out, centre_x + width, centre_y + 10, x, y + 10);
        }
        // This line takes the row after the last box, which the row count above has reserved.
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

void node_list(const site_context& site, std::string& out, const char* heading, const std::vector<int>& nodes) {
    out += "<p>";
    out += heading;
    if (nodes.empty()) out += " none";
    // The list has its own, separate limit, max_row_references; what lies beyond it is only
    // counted.
    const std::size_t listed = std::min(nodes.size(), max_row_references);
    for (std::size_t k = 0; k < listed; ++k) {
        out += k ? ", " : " ";
        const graph_node& n = site.graph.nodes[nodes[k]];
        if (n.link.empty()) {
            append_name(out, n.name);
            continue;
        }
        out += "<a href=\"";
        out += n.link;
        out += "\">";
        append_name(out, n.name);
        out += "</a>";
    }
    if (nodes.size() > listed) {
        out += " and ";
        append_count(out, nodes.size() - listed);
        out += " more";
    }
    out += "</p>\n";
}

void calls_section(const site_context& site, std::string& out, int node) {
    // The id is "P" and the procedure's number, giving each section an anchor. The same number
    // indexes the graph's nodes, the model's procedures, the callers and the callees, so these
    // four must keep one order.
    out += "<section class=\"calls\" id=\"P";
    append_number(out, node);
    out += "\">\n<h2><a href=\"";
    out += site.graph.nodes[node].link;
    out += "\">";
    append_name(out, site.graph.nodes[node].name);
    out += "</a> (";
    append_html_escaped(out, procedure_kind_name(site.model.procedures[node].kind));
    out += ")</h2>\n";
    small_graph(site, out, node);
    node_list(site, out, "Called by:", site.callers[node]);
    node_list(site, out, "Calls:", site.callees[node]);
    out += "</section>\n";
}

}  // namespace

void write_calls_pages(site_context& site) {
    const std::size_t total = site.model.procedures.size();
    const table_pages table{"calls.html", "main", "calls", total, "Procedures"};
    // cut_into_pages gets two callbacks: the first builds the section of one procedure, the second
    // wraps the sections of one page and emits it. The first must go on reading the site without
    // changing it and write only to the string it is given, since a thread count is passed along;
    // changes to the site belong in the second.
    cut_into_pages(
        total, max_page_bytes, site.options.threads,
        [&](std::string& out, std::size_t k) { calls_section(site, out, static_cast<int>(k)); },
        [&](std::size_t page, std::size_t first, std::size_t end, std::string& sections) {
            // Records the page on which each procedure from first up to, but not including, end
            // has landed. call_pages must already have an entry for each procedure, as fill does
            // not enlarge it.
            std::fill(site.call_pages.begin() + first, site.call_pages.begin() + end, static_cast<int>(page));
            // One buffer serves page after page, so it has to be cleared before the new page is
            // begun.
            std::string& out = site.page_buffer;
            out.clear();
            begin_page(out, page == 0 ? std::string("Callers and callees")
                                      : "Callers and callees, page " + std::to_string(page + 1), false);
            // The arrow head is defined once per page in an svg of no size, rather than again in
            // each drawing.
            out += "<h1>Callers and callees of each procedure</h1>\n"
                   "<svg class=\"defs\" width=\"0\" height=\"0\" aria-hidden=\"true\"><defs><marker id=\"arrow\" "
                   "viewBox=\"0 0 8 8\" refX=\"8\" refY=\"4\" markerWidth=\"7\" markerHeight=\"7\" orient=\"auto\">"
                   "<path d=\"M0 0L8 4L0 8z\"/></marker></defs></svg>\n";
            if (total == 0) out += "<p class=\"note\">The program defines no procedures.</p>\n";
            // The same pager stands above and below the sections; end < total tells it that more
            // procedures follow this page.
            append_pager(out, table, page, first, end, end < total);
            out += sections;
            append_pager(out, table, page, first, end, end < total);
            end_page(out);
            site.emit(table_page_name(table.first, table.stem, page), out);
        });
}

}  // namespace zp
