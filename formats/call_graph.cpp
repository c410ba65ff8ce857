// Writing the call graph in the DOT language.

#include "formats/call_graph.h"

#include "formats/visible_text.h"

namespace zp {

namespace {

const char* shape_of(graph_node_kind kind) {
    switch (kind) {
        case graph_node_kind::main_program: return "shape=doubleoctagon";
        case graph_node_kind::sub: return "shape=box";
        case graph_node_kind::function: return "shape=ellipse";
        case graph_node_kind::cfunction: return "shape=box3d, style=filled, fillcolor=\"#e8e0f8\"";
        case graph_node_kind::csub: return "shape=component, style=filled, fillcolor=\"#e0f0f8\"";
        case graph_node_kind::definefont: return "shape=note, style=filled, fillcolor=\"#f8f0d8\"";
        case graph_node_kind::file: return "shape=tab, style=filled, fillcolor=\"#eef3fa\"";
    }
    return "shape=box";
}

// A DOT quoted string: backslashes and quotes escaped, so that no escape
// sequence of Graphviz's own (\N, \l, ...) is formed.
void append_quoted(std::string& out, std::string_view utf8) {
    out += '"';
    for (char c : utf8) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string dot_text(const call_graph& graph) {
    // Few rounds of crossing reduction and ranking keep dot's layout of a
    // few hundred procedures to seconds; straight edges, for many edges, too.
    // Nodes of the force-directed layout are moved apart until none overlap.
    std::string out = "digraph calls {\n  rankdir=LR;\n  mclimit=0.1;\n  nslimit=2;\n  nslimit1=2;\n  overlap=prism;\n";
    if (graph.edges.size() > 200) out += "  splines=line;\n";
    out += "  graph [fontname=\"DejaVu Sans\", fontsize=11];\n  node [fontname=\"DejaVu Sans\", fontsize=11];\n  edge [fontname=\"DejaVu Sans\", fontsize=10];\n";
    std::string label;
    for (std::size_t k = 0; k < graph.nodes.size(); ++k) {
        const graph_node& node = graph.nodes[k];
        out += "  n";
        append_number(out, static_cast<long long>(k));
        out += " [label=";
        label.clear();
        append_visible_utf8(label, node.name);
        append_quoted(out, label);
        out += ", ";
        out += shape_of(node.kind);
        if (!node.link.empty()) {
            out += ", URL=";
            append_quoted(out, node.link);
            out += ", tooltip=";
            append_quoted(out, label);
        }
        out += "];\n";
    }
    for (std::size_t g = 0; g < graph.groups.size(); ++g) {
        out += "  subgraph cluster_";
        append_number(out, static_cast<long long>(g));
        out += " {\n    label=";
        append_quoted(out, graph.groups[g].label);
        out += ";\n    style=rounded;\n    color=\"#9aa7b8\";\n";
        if (!graph.groups[g].link.empty()) {
            out += "    URL=";
            append_quoted(out, graph.groups[g].link);
            out += ";\n";
        }
        out += "   ";
        for (std::size_t k = 0; k < graph.nodes.size(); ++k) {
            if (graph.nodes[k].group != static_cast<int>(g)) continue;
            out += " n";
            append_number(out, static_cast<long long>(k));
            out += ';';
        }
        out += "\n  }\n";
    }
    for (const graph_edge& edge : graph.edges) {
        out += "  n";
        append_number(out, edge.from);
        out += " -> n";
        append_number(out, edge.to);
        if (edge.calls > 1) {
            out += " [label=\"";
            append_number(out, edge.calls);
            out += "\"]";
        }
        out += ";\n";
    }
    out += "}\n";
    return out;
}

}  // namespace zp
