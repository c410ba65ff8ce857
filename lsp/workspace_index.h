// The programs of the workspace: the `.bas` files found under its folders,
// which the server analyses whether they are open or not, so that an
// included file opened alone is answered from the programs that include it.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "text/text.h"

namespace zp::lsp {

// The most files a scan looks at, programs or not; the scan stops there.
inline constexpr std::size_t most_scanned_files = 10000;

struct workspace_scan {
    std::vector<std::string> program_uris;  // sorted
    bool stopped_early = false;             // more than `limit` files were there
    std::string progress_token;             // of the progress shown while it ran; empty when none
};

// The server's view of the workspace (its folders are the server's `workspace_roots`).
struct workspace_state {
    std::set<text> scanned_folders;
    std::set<std::string> programs;  // found by the scans
    bool progress_supported = false;  // the client takes window/workDoneProgress
    int scans_running = 0;            // scans whose programs are not taken in yet
    // The progress shown until every program found is analysed; empty when none is shown.
    std::string analysis_progress;
    int last_percentage = -1;
    int next_request = 1;             // numbers the server's own requests
};

// Walks the folders (each once, nested ones too) for regular files named
// "*.bas" in any letter case, looking at no more than `limit` files.
// Folders that cannot be read are passed over.
workspace_scan scan_workspace(const std::vector<text>& folders, std::size_t limit = most_scanned_files);

// A scan as the text of an event, and back (the server reads what the analysis thread found).
std::string scan_event_data(const workspace_scan& scan);
workspace_scan scan_of_event_data(const std::string& data);

}  // namespace zp::lsp
