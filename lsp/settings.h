// The server's settings as plain data (read by lsp/configuration.h).
#pragma once

#include <cstddef>
#include <vector>

#include "analysis/program_layout.h"
#include "lsp/diagnostics.h"

namespace zp::lsp {

// The most characters of source text that the workspace's programs that are
// not open may have together, their includes expanded, for their analyses to
// be kept.
inline constexpr std::size_t default_max_workspace_bytes = std::size_t(512) << 20;

struct server_settings {
    diagnostic_severities severities = default_severities();
    std::vector<text> include_roots;  // folder paths
    text drive_root;                  // a folder path, relative ones against the workspace folder; empty: none
    std::vector<text> keywords;
    std::size_t max_workspace_bytes = default_max_workspace_bytes;
    // How long a request that needs the programs including a file waits for
    // the workspace's analyses before it fails.
    long long workspace_wait_ms = 5000;
    // Formatting: spaces a level (-1: the client's tabSize), keyword case, spacing.
    int format_indent = -1;
    keyword_case format_keywords = keyword_case::keep;
    operator_spacing format_spacing = operator_spacing::keep;
    bool inlay_hints = true;
    bool operator==(const server_settings&) const = default;
};

}  // namespace zp::lsp
