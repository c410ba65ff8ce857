// The analysis's diagnostics of a program as protocol messages.

#include "lsp/diagnostics.h"

#include "lsp/protocol.h"

namespace zp::lsp {

namespace {

// Reads the setting of severities and writes a program's diagnostics in the protocol's form. The
// setting becomes a table with a slot for each diagnostic code, which program_diagnostics hands to
// placed_diagnostics together with the program. A placed diagnostic can be written in two ways, as
// a JSON object or straight into the text of its file's array. Both write the same members, so a
// change to one belongs in the other too.
std::optional<diagnostic_severity> severity_named(const std::string& name) {
    if (name == "error") return diagnostic_severity::error;
    if (name == "warning") return diagnostic_severity::warning;
    if (name == "information") return diagnostic_severity::note;
    if (name == "hint") return diagnostic_severity::hint;
    if (name == "off") return diagnostic_severity::off;
    return std::nullopt;
}

}  // namespace

diagnostic_severities severities_setting(const nlohmann::json& given, const diagnostic_severities& current,
                                         std::vector<std::string>& problems) {
    if (!given.is_object()) {
        problems.push_back("zarnetplus.diagnostics is an object of severities by code; the setting is left as it was");
        return current;
    }
    // Starts from the defaults, not from `current`, so a code the client no longer mentions
    // returns to its default.
    diagnostic_severities out = default_severities();
    for (const auto& [name, value] : given.items()) {
        const std::optional<diagnostic_code> code = diagnostic_code_named(name);
        if (!code) {
            problems.push_back("zarnetplus.diagnostics: there is no diagnostic " + name + "; it is left out");
            continue;
        }
        const std::size_t slot = static_cast<std::size_t>(*code);
        const std::optional<diagnostic_severity> severity =
            value.is_string() ? severity_named(value.get<std::string>()) : std::nullopt;
        if (severity) {
            out[slot] = *severity;
        } else {
            // The slot holds the default at this point, so the current severity has to be put
            // back.
            out[slot] = current[slot];
            problems.push_back("zarnetplus.diagnostics." + name +
                               " is one of error, warning, information, hint and off; it is left as it was");
        }
    }
    return out;
}

nlohmann::json json_of(const program_snapshot& program, const placed_diagnostic& d) {
    nlohmann::json out = {{"range", json_of(d.where.range)},
                          {"severity", static_cast<int>(d.found.severity)},
                          {"source", "zarnetplus"},
                          {"code", diagnostic_code_name(d.found.code)},
                          {"message", json_of(d.found.message)}};
    if (d.related.empty()) return out;
    nlohmann::json& related = out["relatedInformation"] = nlohmann::json::array();
    // Place k and message k belong together although they come from two lists, so both must keep
    // the same order.
    for (std::size_t k = 0; k < d.related.size(); ++k)
        related.push_back({{"location", location(program, d.related[k])}, {"message", json_of(d.found.related[k].message)}});
    return out;
}

std::vector<std::string> program_diagnostics(const program_snapshot& program, const diagnostic_severities& severities,
                                             position_encoding encoding) {
    // Written as text straight away: a dense program has a diagnostic for
    // every few lines, and a JSON object for each costs far more.
    std::vector<std::string> out(program.file_uris.size());
    const auto append_position = [](std::string& to, const text_position& at) {
        to += "{\"line\":" + std::to_string(at.line) + ",\"character\":" + std::to_string(at.character) + "}";
    };
    const auto append_text = [](std::string& to, text_view t) {
        // dump adds the quotes and escapes. Its default is to throw on invalid UTF-8; with
        // `replace` a bad sequence becomes a replacement character and the other diagnostics still
        // get out.
        to += nlohmann::json(utf8_from_utf16(t)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    for (const placed_diagnostic& placed : placed_diagnostics(program, severities, encoding)) {
        const diagnostic& d = placed.found;
        const file_range& where = placed.where;
        // `where.file` is an index into file_uris, and so into `out`.
        std::string& to = out[where.file];
        // The first diagnostic of a file opens its array; the closing bracket is added after the
        // loop, as diagnostics of different files may be mixed.
        to += to.empty() ? "[" : ",";
        to += "{\"range\":{\"start\":";
        append_position(to, where.range.start);
        to += ",\"end\":";
        append_position(to, where.range.end);
        to += "},\"severity\":" + std::to_string(static_cast<int>(d.severity)) + ",\"source\":\"zarnetplus\",\"code\":\"";
        // Goes in without escaping, so a code's name must hold no quote or backslash.
        to += diagnostic_code_name(d.code);
        to += "\",\"message\":";
        append_text(to, d.message);
        for (std::size_t k = 0; k < d.related.size(); ++k) {
            to += k == 0 ? ",\"relatedInformation\":[{\"location\":" : ",{\"location\":";
            to += location(program, placed.related[k]).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            to += ",\"message\":";
            append_text(to, d.related[k].message);
            to += "}";
        }
        if (!d.related.empty()) to += "]";
        to += "}";
    }
    // A file without diagnostics still gets valid JSON, an empty array.
    for (std::string& file : out) file += file.empty() ? "[]" : "]";
    return out;
}

}  // namespace zp::lsp
