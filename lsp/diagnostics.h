// The problems the server reports for a program, as protocol diagnostics:
// the analysis finds them (analysis/diagnostics.h), with a severity per code
// that the client can tune through initializationOptions.diagnostics.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analysis/diagnostics.h"
#include "lsp/placed_diagnostics.h"
#include "lsp/program_snapshot.h"

namespace zp::lsp {

// The severities of the `diagnostics` setting, {"undeclared": "warning", ...}
// ("error", "warning", "information", "hint" or "off"): the defaults for codes it
// leaves out; a code or severity it does not know, or a value that is no
// object, keeps the severity of `current` and is described in `problems`.
diagnostic_severities severities_setting(const nlohmann::json& given, const diagnostic_severities& current,
                                         std::vector<std::string>& problems);

// One diagnostic as the protocol's Diagnostic.
nlohmann::json json_of(const program_snapshot& program, const placed_diagnostic& d);

// For each file of the program, the array of its diagnostics as JSON text.
std::vector<std::string> program_diagnostics(const program_snapshot& program, const diagnostic_severities& severities,
                                             position_encoding encoding);

}  // namespace zp::lsp
