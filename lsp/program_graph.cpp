// Finding the programs that include a file from their last analyses.

#include "lsp/program_graph.h"

namespace zp::lsp {

// Searches the worker's last analyses for the programs that include a file, and falls back to the
// file itself where a caller needs at least one program.
bool is_program_root(const server& state, const std::string& uri) {
    return state.documents.count(uri) || state.workspace.programs.count(uri);
}

std::vector<std::string> programs_including(const server& state, const std::string& uri) {
    std::vector<std::string> open, closed;
    for (const auto& [root, program] : state.worker.all()) {
        // Index 0 is the root's own entry and -1 means not found, so only an index from 1 up marks
        // an included file.
        if (root == uri || file_index(*program, uri) <= 0) continue;
        if (state.documents.count(root)) open.push_back(root);
        else if (state.workspace.programs.count(root)) closed.push_back(root);
    }
    // root_for takes the front, so an open program wins over a closed one.
    open.insert(open.end(), closed.begin(), closed.end());
    return open;
}

std::string root_for(const server& state, const std::string& uri) {
    std::vector<std::string> programs = programs_including(state, uri);
    return programs.empty() ? uri : programs.front();
}

std::vector<std::string> programs_of(const server& state, const std::string& uri) {
    std::vector<std::string> programs = programs_including(state, uri);
    if (programs.empty()) programs.push_back(uri);
    return programs;
}

}  // namespace zp::lsp
