// Diagnostics the client asks for: of one document (textDocument/diagnostic),
// the same as those published after each analysis, and of the workspace's
// files that are not open (workspace/diagnostic), so that a problems list
// covers the whole project.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lsp/placed_diagnostics.h"

namespace zp::lsp {

// Diagnostics of files of `program`, whose files their related places lie in
// (none when there are no items).
struct diagnostics_answer {
    std::shared_ptr<const program_snapshot> program;
    std::vector<placed_diagnostic> items;
};

// A file's report in a workspace pull: unchanged when the client holds its
// diagnostics by that id already, else with its items.
struct file_diagnostics_report {
    std::string uri;
    std::string result_id;
    bool unchanged = false;
    diagnostics_answer diagnostics;
};

// The diagnostics of the program's file `file`, none when the program holds no such file.
diagnostics_answer document_diagnostics_of(std::shared_ptr<const program_snapshot> program, int file,
                                           const diagnostic_severities& severities, position_encoding encoding);

// The reports of the files of `programs` that `reports_file` lets each
// program answer for, a file once, with the client's result ids `previous`
// (by URI); and an emptied report for each file the client holds
// diagnostics of that no program reports any more and that `is_open` does
// not hold (gone, opened, or now answered by an open program, which
// publishes them).
std::vector<file_diagnostics_report> workspace_diagnostics_of(
    const std::vector<std::shared_ptr<const program_snapshot>>& programs,
    const std::function<bool(const program_snapshot& program, const std::string& uri)>& reports_file,
    const std::function<bool(const std::string& uri)>& is_open, const std::map<std::string, std::string>& previous,
    const diagnostic_severities& severities, position_encoding encoding);

}  // namespace zp::lsp
