// `--format html`: a static site of one program that needs no server and no
// network. index.html holds the filter, the procedures, the globals, the
// cross-reference table and the call graph; one page per part of each source
// file shows its definitions and its lines with every counted name linked
// to its declaration; the names pages list every name's references; the
// calls pages draw each procedure's callers and callees; above a hundred
// procedures a graph of the files leads to each file's own graph. Long
// tables are cut into pages, which the filter searches through a compact
// index (search-N.js); site.css and site.js serve every page.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/diagnostics.h"
#include "analysis/program_includes.h"
#include "analysis/xref_model.h"
#include "site/site_folder.h"

namespace zp {

// Above this many nodes a graph is not drawn; the per-procedure graphs stand
// in for it.
inline constexpr std::size_t max_drawn_graph_nodes = 2000;
// Each procedure with calls gets a drawing of its own up to this many such
// procedures: a run of dot each, which a program of tens of thousands of
// procedures would spend minutes on; past it their sections list the calls.
inline constexpr std::size_t max_procedure_graphs = 20000;
// Up to this many nodes and edges a graph is drawn in layers (callers to the
// left of callees); a bigger one, which dot could take minutes to lay out in
// layers, is drawn force-directed.
inline constexpr std::size_t max_layered_graph_nodes = 200, max_layered_graph_edges = 500;

struct html_options {
    const char* dot_program = "dot";  // empty: no drawing is tried
    int threads = 0;                  // for the source pages; 0: one per usable CPU
    diagnostic_severities severities = default_severities();  // of the diagnostics the pages show
};

// Takes each page as it is made (the bytes are only valid during the call);
// gives the reason it could not, or the empty string.
using page_sink = std::function<std::string(std::string_view name, std::string_view bytes)>;

struct html_result {
    std::vector<std::string> notes;  // what the user should know, such as a missing dot
    std::string failure;             // the sink's first failure; no page is made after it
};

// The pages of the site of `program` (the expanded program the model was
// made from, its file names and line origins; without origins every line
// is the main file's) with `file_texts`, the text of each of its files as
// read, handed to `sink` one by one.
html_result html_output(const xref_model& model, const expanded_program& program,
                        const std::vector<text>& file_texts, const keyword_list& keywords,
                        const html_options& options, const page_sink& sink);

struct html_site {
    std::vector<site_file> files;
    std::vector<std::string> notes;
};

// The same pages, kept.
html_site html_output(const xref_model& model, const expanded_program& program,
                      const std::vector<text>& file_texts, const keyword_list& keywords,
                      const html_options& options = {});

}  // namespace zp
