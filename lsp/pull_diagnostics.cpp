// Diagnostics the client asks for (textDocument/diagnostic), the same as
// those published after each analysis.

#include "lsp/features.h"
#include "lsp/request_place.h"

namespace zp::lsp {

json document_diagnostics(server& state, const json& params) {
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const std::shared_ptr<const program_snapshot> program = snapshot_for(state, uri);
    std::vector<json> diagnostics = program_diagnostics(*program, state.severities, state.encoding);
    const int file = file_index(*program, uri);
    return {{"kind", "full"}, {"items", file >= 0 ? std::move(diagnostics[file]) : json::array()}};
}

}  // namespace zp::lsp
