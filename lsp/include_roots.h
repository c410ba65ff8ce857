// The folders, besides each document's own, that the server lets includes
// come from: the client's workspace folders and the `includeRoots` of the
// initialization options or the settings. Kept as a plain list of folders
// that every analysis gets.
#pragma once

#include <vector>

#include "lsp/protocol.h"
#include "text/text.h"

namespace zp::lsp {

// The folders of a list of workspace folders (`WorkspaceFolder[]`), or of
// the initialize request's `workspaceFolders`, else its `rootUri`.
std::vector<text> workspace_folder_paths(const json& folders);
std::vector<text> initial_workspace_paths(const json& initialize_params);

// An `includeRoots` value: an array of folder paths or file: URIs; anything
// else in it is left out.
std::vector<text> include_roots_setting(const json& value);

// The folders of the `includeRoots` setting with each relative one taken in
// the first workspace folder, not in the server's working folder; without a
// workspace folder a relative one is left out.
std::vector<text> configured_include_roots(const std::vector<text>& configured, const std::vector<text>& workspace_folders);

// One folder path or file: URI of the settings; empty for anything else.
text folder_setting(const json& value);

// The folder a `driveRoot` setting names for the document at `document_path`:
// a relative path against the workspace folder that holds the document (the
// first workspace folder when none does; left out without any).
text drive_root_for(text_view setting, text_view document_path, const std::vector<text>& workspace_folders);

}  // namespace zp::lsp
