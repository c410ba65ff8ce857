// Diagnostics the client asks for: of one document (textDocument/diagnostic),
// the same as those published after each analysis, and of the workspace's
// files that are not open (workspace/diagnostic), so that a problems list
// covers the whole project.

#include <cstdint>
#include <map>
#include <set>

#include "lsp/features.h"
#include "lsp/program_graph.h"
#include "lsp/request_place.h"
#include "lsp/whole_file_data.h"

namespace zp::lsp {

namespace {

// The result id of a file's diagnostics, given as the JSON text of their
// array: the same diagnostics, the same id, in every run of the server
// (FNV-1a of the text).
std::string result_id_of(std::string_view diagnostics) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : diagnostics) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string id(16, '0');
    for (int k = 15; k >= 0; --k, hash >>= 4) id[static_cast<std::size_t>(k)] = digits[hash & 15];
    return id;
}

// A file's report: unchanged when the client holds its diagnostics by that id already.
json file_report(const std::string& uri, std::string_view diagnostics, const std::map<std::string, std::string>& previous) {
    std::string id = result_id_of(diagnostics);
    const auto held = previous.find(uri);
    if (held != previous.end() && held->second == id)
        return {{"kind", "unchanged"}, {"uri", uri}, {"version", nullptr}, {"resultId", std::move(id)}};
    return {{"kind", "full"}, {"uri", uri}, {"version", nullptr}, {"resultId", std::move(id)}, {"items", json::parse(diagnostics)}};
}

}  // namespace

json document_diagnostics(server& state, const json& params) {
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const std::shared_ptr<const program_snapshot> program = snapshot_for(state, uri);
    const int file = file_index(*program, uri);
    if (file < 0) return {{"kind", "full"}, {"items", json::array()}};
    return {{"kind", "full"}, {"items", json::parse(program_diagnostics(*program, state.severities, state.encoding)[file])}};
}

json workspace_diagnostics(server& state, const json& params) {
    std::map<std::string, std::string> previous;
    const json held = params.value("previousResultIds", json::array());
    if (!held.is_array()) throw request_error(error_code::invalid_params, "previousResultIds is no array");
    for (const json& entry : held) {
        if (!entry.is_object() || !entry.value("uri", json()).is_string() || !entry.value("value", json()).is_string())
            throw request_error(error_code::invalid_params, "a previous result id is no uri and value");
        previous[entry["uri"].get<std::string>()] = entry["value"].get<std::string>();
    }
    // Clients pull again every few seconds, so the answer waits for nothing:
    // a program of the workspace not analysed yet is reported by a later pull.
    // Open files are the documents' own (published, or pulled one by one);
    // a file that several programs include is reported from the one that answers for it.
    json items = json::array();
    std::set<std::string> reported;
    for (const std::string& root : state.workspace.programs) {
        if (state.documents.count(root)) continue;
        const std::shared_ptr<const program_snapshot> program = state.worker.latest(root);
        if (!program) continue;
        // Clients pull again and again: a program's diagnostics are made once for each of its analyses.
        const std::vector<std::string>& diagnostics = kept_diagnostics(*program, state.severities, state.encoding);
        for (std::size_t k = 0; k < program->file_uris.size(); ++k) {
            const std::string& file = program->file_uris[k];
            if (state.documents.count(file) || root_for(state, file) != root || !reported.insert(file).second) continue;
            items.push_back(file_report(file, diagnostics[k], previous));
        }
    }
    // A file the client holds diagnostics of that no program reports any more (gone, opened, or
    // now answered by an open program, which publishes them): its report is emptied.
    for (const auto& [uri, id] : previous)
        if (!reported.count(uri) && !state.documents.count(uri)) items.push_back(file_report(uri, "[]", previous));
    return {{"items", std::move(items)}};
}

}  // namespace zp::lsp
