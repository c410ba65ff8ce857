// Building the call graph from the symbols' calls.

#include "formats/dot_output.h"

#include <algorithm>

namespace zp {

namespace {

// Turns the calls found in a program into a graph with one weighted edge per caller and callee,
// and into DOT text. A procedure's index in the model is also its node index, so the numbers in a
// call serve directly as the ends of an edge. Calls from the main level have a negative caller and
// are moved to the index just past the last procedure.
graph_node_kind node_kind(procedure_kind kind) {
    switch (kind) {
        case procedure_kind::sub: return graph_node_kind::sub;
        case procedure_kind::function: return graph_node_kind::function;
        case procedure_kind::cfunction: return graph_node_kind::cfunction;
        case procedure_kind::csub: return graph_node_kind::csub;
        case procedure_kind::definefont: return graph_node_kind::definefont;
    }
    return graph_node_kind::sub;
}

}  // namespace

call_graph procedure_call_graph(const xref_model& model, const symbol_table& symbols) {
    call_graph graph;
    graph.nodes.reserve(model.procedures.size() + 1);
    for (const procedure_entry& p : model.procedures)
        graph.nodes.push_back({procedure_name(model, p), node_kind(p.kind), {}});
    const int main_node = static_cast<int>(model.procedures.size());
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(symbols.calls.size());
    for (const procedure_call& call : symbols.calls)
        pairs.emplace_back(call.caller < 0 ? main_node : call.caller, call.callee);
    // Sorting brings equal pairs together, and each run becomes one edge: (0,2), (0,2), (1,0)
    // gives 0 to 2 with 2 calls and 1 to 0 with 1.
    std::sort(pairs.begin(), pairs.end());
    for (std::size_t k = 0; k < pairs.size();) {
        std::size_t end = k;
        while (end < pairs.size() && pairs[end] == pairs[k]) ++end;
        graph.edges.push_back({pairs[k].first, pairs[k].second, static_cast<int>(end - k)});
        k = end;
    }
    // The main level has the highest caller index, so the last pair shows whether it calls
    // anything; the node added here lands exactly at main_node.
    if (!pairs.empty() && pairs.back().first == main_node)
        graph.nodes.push_back({u"(main program)", graph_node_kind::main_program, {}});
    return graph;
}

std::string dot_output(const xref_model& model, text_view source) {
    return dot_text(procedure_call_graph(model, build_symbols(model, source)));
}

}  // namespace zp
