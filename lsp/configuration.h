// The settings of section "zarnetplus": `diagnostics` (a severity for each
// diagnostic code), `includeRoots` (folders includes may come from, relative
// ones in the first workspace folder), `driveRoot` (the folder "A:/" stands
// for), `keywords` (words added to the built-in keywords) and
// `maxWorkspaceBytes` (the characters of source text the workspace's
// programs that are not open may have together for their analyses to be
// kept). They come in the
// initializationOptions, in the answer to workspace/configuration and in
// workspace/didChangeConfiguration; a value of the wrong kind is reported
// and the setting keeps the value it had.
#pragma once

#include <string>
#include <vector>

#include "lsp/server.h"
#include "lsp/settings.h"

namespace zp::lsp {

// The settings of `section` over `current`: a setting left out takes its
// default; one of the wrong kind keeps its value in `current` and adds a
// sentence to `problems`.
server_settings settings_from(const json& section, const server_settings& current, std::vector<std::string>& problems);

// Asks the client for the section when it answers workspace/configuration.
void request_configuration(server& state);
// Takes in the settings the client sent or answered; each problem is shown
// with window/showMessage, and a change analyses every program again.
void apply_settings(server& state, const json& section);
// The client's answer to a request of the server's; true when it was one of ours.
bool handle_configuration_answer(server& state, const json& message);
// workspace/didChangeConfiguration: the settings it carries, or a new request for them.
void did_change_configuration(server& state, const json& params);

}  // namespace zp::lsp
