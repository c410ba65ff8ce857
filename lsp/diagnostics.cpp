// The analysis's diagnostics of a program as protocol messages.

#include "lsp/diagnostics.h"

#include "lsp/protocol.h"

namespace zp::lsp {

namespace {

std::optional<diagnostic_severity> severity_named(const std::string& name) {
    if (name == "error") return diagnostic_severity::error;
    if (name == "warning") return diagnostic_severity::warning;
    if (name == "information") return diagnostic_severity::note;
    if (name == "hint") return diagnostic_severity::hint;
    if (name == "off") return diagnostic_severity::off;
    return std::nullopt;
}

}  // namespace

diagnostic_severities severities_from(const nlohmann::json& options) {
    diagnostic_severities out = default_severities();
    if (!options.is_object() || !options.contains("diagnostics") || !options["diagnostics"].is_object()) return out;
    for (const auto& [name, value] : options["diagnostics"].items()) {
        const std::optional<diagnostic_code> code = diagnostic_code_named(name);
        if (!code || !value.is_string()) continue;
        if (const std::optional<diagnostic_severity> severity = severity_named(value.get<std::string>()))
            out[static_cast<std::size_t>(*code)] = *severity;
    }
    return out;
}

std::vector<nlohmann::json> program_diagnostics(const program_snapshot& program, const diagnostic_severities& severities,
                                                position_encoding encoding) {
    std::vector<nlohmann::json> out(program.file_uris.size(), nlohmann::json::array());
    for (const diagnostic& d : zp::program_diagnostics(program.model, program.symbols, program.lines, &program.program, severities)) {
        const file_range where = range_of(program, d.at, encoding);
        nlohmann::json message = {{"range", json_of(where.range)},
                                  {"severity", static_cast<int>(d.severity)},
                                  {"source", "zarnetplus"},
                                  {"code", std::string(diagnostic_code_name(d.code))},
                                  {"message", utf8_from_utf16(d.message)}};
        if (d.related.line != 0)
            message["relatedInformation"] = nlohmann::json::array(
                {{{"location", location(program, range_of(program, d.related, encoding))}, {"message", utf8_from_utf16(d.related_message)}}});
        out[where.file].push_back(std::move(message));
    }
    return out;
}

}  // namespace zp::lsp
