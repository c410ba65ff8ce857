// The problems the server reports for a program, each with a severity the
// client can tune through initializationOptions.diagnostics.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lsp/program_snapshot.h"

namespace zp::lsp {

// LSP severities: 1 error, 2 warning, 3 information, 4 hint; 0 leaves the check out.
struct diagnostic_severities {
    int undeclared = 2;           // a name used in a procedure without declaration
    int unused_local = 2;         // a name declared in a procedure and never used
    int duplicate_procedure = 1;  // a procedure defined a second time
    int not_a_procedure = 2;      // a statement that calls a name that is no procedure
    int missing_include = 1;      // an #INCLUDE file that cannot be read
    bool operator==(const diagnostic_severities&) const = default;
};

// The severities of the `diagnostics` setting, {"undeclared": "warning", ...}
// ("error", "warning", "information", "hint" or "off"): the defaults for codes it
// leaves out; a code or severity it does not know, or a value that is no
// object, keeps the severity of `current` and is described in `problems`.
diagnostic_severities severities_setting(const nlohmann::json& given, const diagnostic_severities& current,
                                         std::vector<std::string>& problems);

// For each file of the program, the array of its diagnostics as JSON text.
std::vector<std::string> program_diagnostics(const program_snapshot& program, const diagnostic_severities& severities,
                                             position_encoding encoding);

}  // namespace zp::lsp
