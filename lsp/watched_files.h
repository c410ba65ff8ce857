// Files changed on disk: the server asks the client to watch the programs,
// the included files and the keyword files, and analyses again whatever a
// change touches (the open documents' own texts stay the editor's).
#pragma once

#include "lsp/server.h"

namespace zp::lsp {

// Registers workspace/didChangeWatchedFiles when the client allows it.
void register_watched_files(server& state);
void did_change_watched_files(server& state, const json& params);

}  // namespace zp::lsp
