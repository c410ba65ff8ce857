// `--format dot`: the call graph of a program in Graphviz's DOT language,
// and the graph itself as the site draws it.
#pragma once

#include <string>

#include "analysis/symbols.h"
#include "formats/call_graph.h"

namespace zp {

// Node k is procedure k of the model (fonts included, as their own kind);
// when the main program level calls any procedure, one more node stands for
// it at the end. Nodes have no links.
call_graph procedure_call_graph(const xref_model& model, const symbol_table& symbols);

// The DOT text of the program's call graph; `source` is the text the model was made from.
std::string dot_output(const xref_model& model, text_view source);

}  // namespace zp
