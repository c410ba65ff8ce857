// The call graph of a program as plain data: one node per procedure (and
// one for the main program level when it calls any), one edge per caller
// and callee with the number of calls, and the DOT text that draws it. The
// same data draws a graph of files, whose nodes are files.
#pragma once

#include <string>
#include <vector>

#include "text/text.h"

namespace zp {

enum class graph_node_kind : unsigned char { main_program, sub, function, cfunction, csub, definefont, file };

struct graph_node {
    text_view name;
    graph_node_kind kind;
    std::string link;  // URL of the node's target, UTF-8; empty for none
    int group = -1;    // the cluster it is drawn in (an index into call_graph::groups), or none
};

// A cluster of nodes drawn in one frame, such as the procedures of one file.
struct graph_group {
    std::string label;  // UTF-8
    std::string link;   // URL, UTF-8; empty for none
};

struct graph_edge {
    int from, to;  // indexes into call_graph::nodes
    int calls;     // how many calls the caller makes of the callee
};

struct call_graph {
    std::vector<graph_node> nodes;
    std::vector<graph_edge> edges;  // each caller and callee once
    std::vector<graph_group> groups;
};

// The graph in Graphviz's DOT language: nodes n0, n1, ... labelled with
// their names, shaped by kind, with a URL where they have a link; edges
// that stand for more than one call carry the number; each group is a
// cluster around its nodes.
std::string dot_text(const call_graph& graph);

}  // namespace zp
