// Diagnostics the client pulls, of one document or of the workspace.

#include "lsp/pull_diagnostics.h"

#include <optional>
#include <set>

#include "lsp/whole_file_data.h"

namespace zp::lsp {

// Sorts the diagnostics of analysed programs into reports, for one file or for a whole workspace.
// Each report keeps a shared pointer to the program its items came from, because writing them as
// JSON needs that program. A workspace pull first goes through the programs and then through the
// ids the client sent, to clear files that were not reported.
diagnostics_answer document_diagnostics_of(std::shared_ptr<const program_snapshot> program, int file,
                                           const diagnostic_severities& severities, position_encoding encoding) {
    diagnostics_answer out;
    if (file < 0) return out;
    for (placed_diagnostic& d : placed_diagnostics(*program, severities, encoding))
        if (d.where.file == file) out.items.push_back(std::move(d));
    // Moved only here, since the loop above still reads the program.
    out.program = std::move(program);
    return out;
}

std::vector<file_diagnostics_report> workspace_diagnostics_of(
    const std::vector<std::shared_ptr<const program_snapshot>>& programs,
    const std::function<bool(const program_snapshot& program, const std::string& uri)>& reports_file,
    const std::function<bool(const std::string& uri)>& is_open, const std::map<std::string, std::string>& previous,
    const diagnostic_severities& severities, position_encoding encoding) {
    std::vector<file_diagnostics_report> out;
    std::set<std::string> reported;
    const auto held_by_client = [&](const std::string& uri, const std::string& id) {
        const auto held = previous.find(uri);
        return held != previous.end() && held->second == id;
    };
    for (const std::shared_ptr<const program_snapshot>& program : programs) {
        // Clients pull again and again: a program's result ids are made once for each of its analyses.
        const std::vector<std::string>& ids = kept_diagnostic_ids(*program, severities, encoding);
        // The analysis's diagnostics placed once, for the files the client does not hold already.
        std::optional<std::vector<placed_diagnostic>> placed;
        for (std::size_t k = 0; k < program->file_uris.size(); ++k) {
            const std::string& uri = program->file_uris[k];
            // The order matters: a program that does not answer for the file must not mark it as
            // reported, or a later program that does would be skipped. Among several that do, the
            // first in the list wins.
            if (!reports_file(*program, uri) || !reported.insert(uri).second) continue;
            // ids runs parallel to file_uris, one id for each file at the same index.
            file_diagnostics_report report{uri, ids[k], held_by_client(uri, ids[k]), {}};
            if (!report.unchanged) {
                // Placed at the first changed file, so a program whose files are all unchanged
                // costs no placing.
                if (!placed) placed = placed_diagnostics(*program, severities, encoding);
                report.diagnostics.program = program;
                for (const placed_diagnostic& d : *placed)
                    if (d.where.file == static_cast<int>(k)) report.diagnostics.items.push_back(d);
            }
            out.push_back(std::move(report));
        }
    }
    for (const auto& [uri, id] : previous) {
        if (reported.count(uri) || is_open(uri)) continue;
        std::string none = result_id_of_none();
        // Once the client holds the id of an empty report, later pulls find the file unchanged.
        // Compared before none is moved from.
        const bool unchanged = id == none;
        out.push_back({uri, std::move(none), unchanged, {}});
    }
    return out;
}

}  // namespace zp::lsp
