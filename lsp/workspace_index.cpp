// Scanning the workspace folders for programs.

#include "lsp/workspace_index.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "lsp/positions.h"
#include "lsp/uri.h"

namespace zp::lsp {

namespace {

// Walks folder trees for program files and carries the result between threads as JSON text. The
// scan gathers URIs in one set, so a file reached through two nested folders is listed once and
// the list comes out sorted. The two event functions are inverses and must agree on the three
// keys.
bool names_program(const std::filesystem::path& file) {
    const std::u16string extension = file.extension().u16string();
    return lower(extension) == u".bas";
}

}  // namespace

workspace_scan scan_workspace(const std::vector<text>& folders, std::size_t limit) {
    workspace_scan scan;
    std::set<std::string> found;
    std::size_t looked_at = 0;
    namespace fs = std::filesystem;
    for (const text& folder : folders) {
        std::error_code error;
        fs::recursive_directory_iterator walk(fs::path(folder), fs::directory_options::skip_permission_denied, error);
        // An error ends the walk of this folder only; the next folder is still walked.
        for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
            std::error_code ignored;
            if (!walk->is_regular_file(ignored)) continue;
            // The count runs across all folders. With a limit of 3, the fourth regular file sets
            // the flag and is not itself examined.
            if (++looked_at > limit) {
                scan.stopped_early = true;
                break;
            }
            if (names_program(walk->path())) found.insert(uri_of_path(walk->path().generic_u16string()));
        }
        if (scan.stopped_early) break;
    }
    scan.program_uris.assign(found.begin(), found.end());
    return scan;
}

std::string scan_event_data(const workspace_scan& scan) {
    return nlohmann::json{{"programs", scan.program_uris}, {"stoppedEarly", scan.stopped_early}, {"token", scan.progress_token}}.dump();
}

workspace_scan scan_of_event_data(const std::string& data) {
    const nlohmann::json given = nlohmann::json::parse(data);
    // The values fill the struct by position, so their order must follow its fields.
    return {given.at("programs").get<std::vector<std::string>>(), given.at("stoppedEarly").get<bool>(), given.at("token").get<std::string>()};
}

}  // namespace zp::lsp
