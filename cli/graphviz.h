// Drawing a DOT graph as SVG with Graphviz's `dot`, run as a child process
// with a fixed argument list, the graph on its standard input.
#pragma once

#include <string>
#include <string_view>

namespace zp {

struct drawn_graph {
    std::string svg;      // the <svg> element alone, without XML prolog or comments
    std::string failure;  // why there is no drawing; empty on success
    bool missing = false; // the program could not be found
};

// Runs `program -Tsvg` (found on PATH) on `dot`. A drawing that takes longer
// than `seconds` is given up: dot's layout of a large, deep graph can take
// minutes.
drawn_graph draw_svg(std::string_view dot, const char* program = "dot", int seconds = 15);

}  // namespace zp
