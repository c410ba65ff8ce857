// `--format html`: a static, self-contained site of one program. index.html
// holds the census, the procedures, the globals, the call graph and the
// cross-reference table; one page per source file shows the source with line
// numbers, colouring and every counted name linked to its declaration;
// symbols.html lists every name's references; calls.html draws each
// procedure's callers and callees. The pages need no server, no network and
// no file besides themselves.
#pragma once

#include <string>
#include <vector>

#include "analysis/program_includes.h"
#include "analysis/xref_model.h"
#include "site/site_folder.h"

namespace zp {

// Above this many nodes the whole-program graph is not drawn; the
// per-procedure graphs stand in for it.
inline constexpr std::size_t max_drawn_graph_nodes = 2000;
// Up to this many nodes and edges the graph is drawn in layers (callers to
// the left of callees); a bigger one, which dot could take minutes to lay
// out in layers, is drawn force-directed.
inline constexpr std::size_t max_layered_graph_nodes = 200, max_layered_graph_edges = 500;

struct html_options {
    const char* dot_program = "dot";  // empty: no drawing is tried
};

struct html_site {
    std::vector<site_file> files;
    std::vector<std::string> notes;  // what the user should know, such as a missing dot
};

// The site of `program` (the expanded program the model was made from, its
// file names and line origins; without origins every line is the main
// file's) with `file_texts`, the text of each of its files as read.
html_site html_output(const xref_model& model, const expanded_program& program,
                      const std::vector<text>& file_texts, const keyword_list& keywords,
                      const html_options& options = {});

}  // namespace zp
