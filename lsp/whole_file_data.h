// What the requests about a whole file or the workspace answer from: the
// outline, the folds and the semantic tokens of each file, the declared
// names of the program and the diagnostics of its files, each made from an analysis the first time it is
// asked for and kept with that analysis for every later request.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/diagnostics.h"
#include "lsp/program_snapshot.h"

namespace zp::lsp {

struct outline_name {
    std::string name, detail;
    int kind;  // the protocol's SymbolKind
    text_range range;
};

struct outline_procedure {
    std::string name, detail;
    int kind;
    text_range range, selection;
    std::vector<outline_name> children;
};

struct file_outline {
    std::vector<outline_procedure> procedures;
    std::vector<outline_name> names;  // declared outside every procedure
};

struct workspace_entry {
    text lowered;  // the name in lower case, for the query
    std::string name, container;
    int kind;
    int file;
    text_range range;
};

// A foldable range of lines, 0-based, with its FoldingRangeKind ("region",
// "comment") or none for a block of statements.
struct line_fold {
    long long first, last;
    const char* kind;
};

// One semantic token at its place in the file, the legend's type and modifier bits.
struct semantic_token {
    std::uint32_t line, character, length, type, modifiers;
};

struct whole_file_data {
    position_encoding encoding;
    std::vector<std::optional<file_outline>> outlines;  // by file
    std::vector<std::optional<std::vector<line_fold>>> folds;
    std::vector<std::optional<std::vector<semantic_token>>> tokens;  // in line and character order
    std::vector<std::optional<std::string>> symbol_answers;  // documentSymbol's result, as JSON text
    std::optional<std::vector<workspace_entry>> workspace;
    // Each file's diagnostics' result id, at the severities they were made with.
    diagnostic_severities diagnostics_severities{};
    std::optional<std::vector<std::string>> diagnostic_ids;
};

// Semantic token types and modifiers, in legend order.
inline constexpr const char* token_types[] = {"function", "label", "variable", "parameter", "keyword", "string", "comment", "number"};
inline constexpr const char* token_modifiers[] = {"declaration", "global", "local", "undeclared"};

// Each of these is made on its first call for an analysis and file; later
// calls give what was made. They run on the server's thread only.
const file_outline& outline_of(const program_snapshot& program, int file, position_encoding encoding);
const std::vector<line_fold>& folds_of(const program_snapshot& program, int file, position_encoding encoding);
// The names' tokens by their symbols, and the keywords, strings, comments and
// numbers of the lines the analysis scanned.
const std::vector<semantic_token>& tokens_of(const program_snapshot& program, int file, position_encoding encoding);
const std::vector<workspace_entry>& workspace_entries(const program_snapshot& program, position_encoding encoding);
// The documentSymbol result of a file as JSON text, written by `write` on the first call.
const std::string& symbol_answer_of(const program_snapshot& program, int file, position_encoding encoding,
                                    const std::function<std::string()>& write);
// The result ids of each file's diagnostics (result_ids_of), made again only
// when the severities differ from the last call's.
const std::vector<std::string>& kept_diagnostic_ids(const program_snapshot& program, const diagnostic_severities& severities,
                                                 position_encoding encoding);

}  // namespace zp::lsp
