// Following the files that change on disk.

#include "lsp/watched_files.h"

#include <filesystem>

#include "files/keyword_files.h"
#include "lsp/program_graph.h"
#include "lsp/uri.h"

namespace zp::lsp {

namespace {

// Asks the client to report changes to programs, include files and keyword files, then works out
// which programs each report touches. The handler keeps the workspace's program list in step with
// created and deleted files as it goes. The URIs to analyse again gather in a set and are handled
// only after the last change, so a program touched by several changes is analysed once.
enum change_type { created = 1, changed = 2, deleted = 3 };

// Only the path is lowered, so `ending` must already be in lower case.
bool ends_with_ignoring_case(text_view path, text_view ending) {
    return path.size() >= ending.size() && lower(path.substr(path.size() - ending.size())) == ending;
}

// The slash test keeps "/a/bc/x.bas" out of "/a/b". The folder must come without a trailing slash,
// and does not lie in itself.
bool lies_in(text_view path, text_view folder) {
    return path.size() > folder.size() && path.substr(0, folder.size()) == folder && path[folder.size()] == u'/';
}

// With an error code the test gives false for a missing or unreadable path instead of throwing.
// Links are followed, so a link to a regular file passes.
bool is_regular_file(text_view path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(std::filesystem::path(path), ignored);
}

bool inside_workspace(const server& state, text_view path) {
    for (const text& folder : state.workspace.scanned_folders)
        if (lies_in(path, folder)) return true;
    return false;
}

// The programs whose analyses name the file: as an include they read, or
// one they could not read (it may exist now).
std::vector<std::string> programs_naming(const server& state, const std::string& uri, text_view path) {
    // A root may appear here several times; the caller's set drops the repeats.
    std::vector<std::string> out = programs_including(state, uri);
    for (const auto& [root, program] : state.worker.all())
        for (const include_problem& problem : program->program.problems)
            if (problem.path == path && is_program_root(state, root)) out.push_back(root);
    return out;
}

}  // namespace

void register_watched_files(server& state) {
    if (!state.watching_supported) return;
    json watchers = json::array();
    // The bracket pairs make the extensions match in either case.
    for (const char* pattern : {"**/*.[bB][aA][sS]", "**/*.[iI][nN][cC]", "**/.zarnetplus-keywords"})
        watchers.push_back({{"globPattern", pattern}});
    // The counter gives every request its own id, which its response will carry.
    state.send({{"jsonrpc", "2.0"},
                {"id", "zarnetplus-" + std::to_string(state.workspace.next_request++)},
                {"method", "client/registerCapability"},
                {"params",
                 {{"registrations",
                   json::array({{{"id", "zarnetplus-watched-files"},
                                 {"method", "workspace/didChangeWatchedFiles"},
                                 {"registerOptions", {{"watchers", std::move(watchers)}}}}})}}}});
}

void did_change_watched_files(server& state, const json& params) {
    std::set<std::string> again;
    for (const json& change : params.at("changes")) {
        const std::string uri = change.at("uri").get<std::string>();
        const int type = change.at("type").get<int>();
        const text path = path_of_uri(uri);
        if (path.empty()) continue;
        if (ends_with_ignoring_case(path, keyword_file_name)) {
            // Every program at or below the keyword file's folder.
            const text folder = path.substr(0, path.rfind(u'/'));
            for (const auto& [open, document] : state.documents)
                if (lies_in(path_of_uri(open), folder)) again.insert(open);
            for (const std::string& program : state.workspace.programs)
                if (lies_in(path_of_uri(program), folder)) again.insert(program);
            continue;
        }
        const bool program = ends_with_ignoring_case(path, u".bas");
        // As the scan takes them: a FIFO or a link to a device is no program.
        if (program && type == created && inside_workspace(state, path) && is_regular_file(path))
            state.workspace.programs.insert(uri);
        // Gathered before the deletion branch can skip the rest, so the readers of a deleted file
        // are still analysed again.
        const std::vector<std::string> readers = programs_naming(state, uri, path);
        again.insert(readers.begin(), readers.end());
        // The erase runs even when the document is open; an open one is not forgotten and goes on
        // to the root test below.
        if (program && type == deleted && state.workspace.programs.erase(uri) && !state.documents.count(uri)) {
            forget_program(state, uri);
            continue;
        }
        if (is_program_root(state, uri)) again.insert(uri);
    }
    for (const std::string& uri : again) reanalyse_program(state, uri);
}

}  // namespace zp::lsp
