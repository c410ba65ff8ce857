// Drawing a DOT graph as SVG with Graphviz's `dot`, run as a child process
// with a fixed argument list, the graph on its standard input.
#pragma once

#include <string>
#include <string_view>

namespace zp {

struct drawn_graph {
    std::string svg;      // the <svg> element alone, sanitised: drawing elements and attributes only
    std::string failure;  // why there is no drawing; empty on success
    bool missing = false; // the program could not be found
};

enum class graph_layout { layered, force_directed };

// Runs `program -Tsvg -Kdot` (or -Ksfdp for the force-directed layout; the
// program is found on PATH) on `dot`, in a process group of its own. A
// drawing whose process runs longer than `seconds` (with its pipes open or
// closed) is given up, and the group is stopped with it: dot's layered
// layout of a large, deep graph can take minutes.
drawn_graph draw_svg(std::string_view dot, const char* program = "dot", int seconds = 15,
                     graph_layout layout = graph_layout::layered);

}  // namespace zp
