// The call graph of a program as plain data: one node per procedure (and
// one for the main program level when it calls any), one edge per caller
// and callee with the number of calls, and the DOT text that draws it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/dialect.h"

namespace zp {

struct graph_node {
    text_view name;
    std::optional<procedure_kind> kind;  // none for the main program level
    std::string link;  // URL of the node's target, UTF-8; empty for none
};

struct graph_edge {
    int from, to;  // indexes into call_graph::nodes
    int calls;     // how many calls the caller makes of the callee
};

struct call_graph {
    std::vector<graph_node> nodes;
    std::vector<graph_edge> edges;  // each caller and callee once
};

// The graph in Graphviz's DOT language: nodes n0, n1, ... labelled with
// their names, shaped by kind, with a URL where they have a link; edges
// that stand for more than one call carry the number.
std::string dot_text(const call_graph& graph);

}  // namespace zp
