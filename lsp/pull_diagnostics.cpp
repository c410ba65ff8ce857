// Diagnostics the client asks for (textDocument/diagnostic), the same as
// those published after each analysis.

#include "lsp/features.h"
#include "lsp/request_place.h"

namespace zp::lsp {

json document_diagnostics(server& state, const json& params) {
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const std::shared_ptr<const program_snapshot> program = snapshot_for(state, uri);
    const int file = file_index(*program, uri);
    if (file < 0) return {{"kind", "full"}, {"items", json::array()}};
    return {{"kind", "full"}, {"items", json::parse(program_diagnostics(*program, state.severities, state.encoding)[file])}};
}

}  // namespace zp::lsp
