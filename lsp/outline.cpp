// Workspace symbols, from the declared names kept with each analysis.

#include "lsp/outline.h"

#include <limits>
#include <set>
#include <tuple>

#include "lsp/whole_file_data.h"

namespace zp::lsp {

namespace {

// An empty query asks for every name: the answer stops at this many.
constexpr std::size_t most_symbols_for_empty_query = 1000;

}  // namespace

std::vector<workspace_symbol_answer> workspace_symbols_matching(const std::vector<std::shared_ptr<const program_snapshot>>& programs,
                                                                text_view query, position_encoding encoding) {
    const text lowered = lower(query);
    const std::size_t most = lowered.empty() ? most_symbols_for_empty_query : std::numeric_limits<std::size_t>::max();
    std::vector<workspace_symbol_answer> out;
    std::set<std::tuple<std::string, long long, long long>> seen;
    for (const std::shared_ptr<const program_snapshot>& program : programs) {
        for (const workspace_entry& e : workspace_entries(*program, encoding)) {
            if (e.lowered.find(lowered) == text::npos) continue;
            const std::string& uri = program->file_uris[e.file];
            if (!seen.emplace(uri, e.range.start.line, e.range.start.character).second) continue;
            out.push_back({e.name, e.container, e.kind, uri, e.range});
            if (out.size() >= most) return out;
        }
    }
    return out;
}

}  // namespace zp::lsp
