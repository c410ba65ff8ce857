// The server's settings as plain data (read by lsp/configuration.h).
#pragma once

#include <vector>

#include "lsp/diagnostics.h"

namespace zp::lsp {

struct server_settings {
    diagnostic_severities severities = default_severities();
    std::vector<text> include_roots;  // folder paths
    std::vector<text> keywords;
    // How long a request that needs the programs including a file waits for
    // the workspace's analyses before it fails.
    long long workspace_wait_ms = 5000;
    bool operator==(const server_settings&) const = default;
};

}  // namespace zp::lsp
