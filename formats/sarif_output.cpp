// The SARIF format (Static Analysis Results Interchange Format 2.1.0): the
// program's diagnostics as code-scanning services read them. One run; the
// tool with a rule for each diagnostic code; results with their level,
// message and place, files named from the main file's folder (the base
// SRCROOT).

#include <nlohmann/json.hpp>

#include "files/native_name.h"
#include "files/relative_names.h"
#include "formats/located_diagnostics.h"
#include "formats/output_formats.h"

namespace zp {

namespace {

using json = nlohmann::ordered_json;

// The levels SARIF has: a hint is shown as a note, as the check format does.
std::string_view sarif_level(diagnostic_severity severity) {
    switch (severity) {
        case diagnostic_severity::error: return "error";
        case diagnostic_severity::warning: return "warning";
        case diagnostic_severity::note:
        case diagnostic_severity::hint: return "note";
        // The default of undeclared: a note, an error in a program with Option Explicit (its results say which).
        case diagnostic_severity::by_option_explicit: return "note";
        case diagnostic_severity::off: break;
    }
    return "none";
}

// A path's bytes as a URI reference: the unreserved characters and "/" as
// they are, every other byte percent-encoded.
std::string uri_of_path(std::string_view bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The folder as a file URI ending in "/": "file:///home/ann/robot/", "file:///C:/robot/".
std::string folder_uri(text_view folder) {
    std::string path = name_bytes(folder);
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty() || path.back() != '/') path += '/';
    return "file://" + std::string(path.front() == '/' ? "" : "/") + uri_of_path(path);
}

json location_of(const std::vector<std::string>& uris, const located_place& place) {
    json region = {{"startLine", place.origin.line}, {"startColumn", place.column}};
    if (place.end_column > place.column) region["endColumn"] = place.end_column;
    return {{"physicalLocation",
             {{"artifactLocation", {{"uri", uris[std::size_t(place.origin.file)]}, {"uriBaseId", "SRCROOT"}}},
              {"region", std::move(region)}}}};
}

json rules() {
    json out = json::array();
    for (const diagnostic_rule& rule : diagnostic_rules) {
        json configuration = {{"level", sarif_level(rule.default_severity)}};
        if (rule.default_severity == diagnostic_severity::off) configuration["enabled"] = false;
        out.push_back({{"id", rule.name},
                       {"shortDescription", {{"text", rule.description}}},
                       {"help", {{"text", rule.description}}},
                       {"defaultConfiguration", std::move(configuration)}});
    }
    return out;
}

}  // namespace

format_outcome write_sarif_format(const analysed_program& program, text_view, const byte_sink& out) {
    std::vector<std::string> uris;
    for (const text& file : program.files) uris.push_back(uri_of_path(name_bytes(relative_file_name(file, program.files[0]))));
    bool failing = false;
    json results = json::array();
    for (const located_diagnostic& located : located_diagnostics_of(program)) {
        const diagnostic& d = located.found;
        json result = {{"ruleId", diagnostic_code_name(d.code)},
                       {"ruleIndex", static_cast<int>(d.code)},
                       {"level", sarif_level(d.severity)},
                       {"message", {{"text", utf8_bytes(d.message)}}},
                       {"locations", json::array({location_of(uris, located.at)})}};
        if (!located.related.empty()) {
            json related = json::array();
            for (std::size_t k = 0; k < located.related.size(); ++k) {
                json place = location_of(uris, located.related[k]);
                place["id"] = static_cast<int>(k);
                place["message"] = {{"text", utf8_bytes(d.related[k].message)}};
                related.push_back(std::move(place));
            }
            result["relatedLocations"] = std::move(related);
        }
        results.push_back(std::move(result));
        failing = failing || d.severity == diagnostic_severity::error || d.severity == diagnostic_severity::warning;
    }
    json artifacts = json::array();
    for (const std::string& uri : uris) artifacts.push_back({{"location", {{"uri", uri}, {"uriBaseId", "SRCROOT"}}}});
    const json log = {
        {"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
        {"version", "2.1.0"},
        {"runs",
         json::array({{{"tool",
                        {{"driver",
                          {{"name", "zarnetplus-cli"},
                           {"version", ZP_VERSION},
                           {"rules", rules()}}}}},
                       {"originalUriBaseIds", {{"SRCROOT", {{"uri", folder_uri(program.main_folder)}}}}},
                       {"columnKind", "unicodeCodePoints"},
                       {"artifacts", std::move(artifacts)},
                       {"results", std::move(results)}}})}};
    out(log.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
    return {{}, failing};
}

}  // namespace zp
