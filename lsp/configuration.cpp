// Reading and applying the server's settings.

#include "lsp/configuration.h"

#include <cmath>

#include "files/keyword_files.h"
#include "lsp/include_roots.h"

namespace zp::lsp {

namespace {

// Turns the client's `zarnetplus` section into a server_settings value and puts it into force. The
// section comes either inside a change notification or as the answer to a request sent from here,
// whose id the server state remembers so that the answer can be told from older ones. Both ways
// end in apply_settings, which reads the section over the current settings, builds the keyword
// list and shows the problems. Only when the settings differ from the stored ones are they taken
// over and the programs analysed again.
constexpr std::string_view configuration_request_prefix = "zarnetplus-configuration-";

// A list of texts, or nothing (and a problem) when `given` is something else.
std::optional<std::vector<text>> texts_of(const json& given, const std::string& name, std::vector<std::string>& problems) {
    std::vector<text> out;
    bool all_strings = given.is_array();
    if (all_strings)
        for (const json& entry : given) {
            // An empty text is as wrong as a number. The list is taken whole or not at all: ["A",
            // 3] gives nothing and one problem, and the "A" already collected is dropped.
            if (!entry.is_string() || entry.get_ref<const std::string&>().empty()) all_strings = false;
            else out.push_back(text_of(entry));
        }
    if (all_strings) return out;
    problems.push_back("zarnetplus." + name + " is a list of texts; the setting is left as it was");
    return std::nullopt;
}

// The members of zarnetplus.format into `out`; a bad one keeps its current value.
void format_settings(const json& given, const server_settings& current, server_settings& out, std::vector<std::string>& problems) {
    // The current values go in first, so that the early return for a value that is no object
    // leaves the whole format as it was.
    out.format_indent = current.format_indent;
    out.format_keywords = current.format_keywords;
    out.format_spacing = current.format_spacing;
    if (!given.is_object()) {
        problems.push_back("zarnetplus.format is an object; the setting is left as it was");
        return;
    }
    // From here on a member left out or null ends with the value set here, not the current one;
    // only a member of the wrong kind goes back to its current value. A client cannot send -1, as
    // the range below starts at 0.
    out.format_indent = -1;
    out.format_keywords = keyword_case::keep;
    out.format_spacing = operator_spacing::keep;
    if (const auto indent = given.find("indent"); indent != given.end() && !indent->is_null()) {
        // The range is checked on the wide type before the value is narrowed to int. A floating
        // 4.0 is refused here, unlike in maxWorkspaceBytes.
        if (indent->is_number_integer() && indent->get<long long>() >= 0 && indent->get<long long>() <= 16)
            out.format_indent = indent->get<int>();
        else {
            problems.push_back("zarnetplus.format.indent is a number of spaces from 0 to 16; the setting is left as it was");
            out.format_indent = current.format_indent;
        }
    }
    // Serves both named choices: `named` looks a word up and may find nothing, `into` is the new
    // setting and `kept` the current value that a bad word puts back.
    const auto choice = [&](const char* name, auto named, auto& into, auto kept, const char* names) {
        const auto wanted = given.find(name);
        if (wanted == given.end() || wanted->is_null()) return;
        const auto chosen = named(wanted->is_string() ? wanted->template get<std::string>() : std::string());
        if (chosen) {
            into = *chosen;
            return;
        }
        problems.push_back(std::string("zarnetplus.format.") + name + " is one of " + names + "; the setting is left as it was");
        into = kept;
    };
    choice("keywordCase", keyword_case_named, out.format_keywords, current.format_keywords, "keep, upper, lower or title");
    choice("spacing", operator_spacing_named, out.format_spacing, current.format_spacing, "keep or normal");
}

}  // namespace

server_settings settings_from(const json& section, const server_settings& current, std::vector<std::string>& problems) {
    server_settings out;
    if (!section.is_object()) {
        if (!section.is_null()) problems.push_back("the zarnetplus settings are an object; they are left as they were");
        // A null section means the client has nothing set, which gives the defaults; another value
        // that is no object is a mistake and changes nothing.
        return section.is_null() ? out : current;
    }
    if (const auto given = section.find("diagnostics"); given != section.end() && !given->is_null())
        out.severities = severities_setting(*given, current.severities, problems);
    if (const auto given = section.find("includeRoots"); given != section.end() && !given->is_null()) {
        // texts_of only checks the list and reports a bad one here; include_roots_setting then
        // reads the JSON itself.
        if (texts_of(*given, "includeRoots", problems)) out.include_roots = include_roots_setting(*given);
        else out.include_roots = current.include_roots;
    }
    if (const auto given = section.find("driveRoot"); given != section.end() && !given->is_null()) {
        if (given->is_string()) out.drive_root = folder_setting(*given);
        else {
            problems.push_back("zarnetplus.driveRoot is a folder path; the setting is left as it was");
            out.drive_root = current.drive_root;
        }
    }
    if (const auto given = section.find("keywords"); given != section.end() && !given->is_null()) {
        if (const std::optional<std::vector<text>> words = texts_of(*given, "keywords", problems)) out.keywords = *words;
        else out.keywords = current.keywords;
    }
    if (const auto given = section.find("maxWorkspaceBytes"); given != section.end() && !given->is_null()) {
        // A client may send a whole number as a floating one (1e9, 5.0).
        const double number = given->is_number() ? given->get<double>() : -1;
        // The unsigned test comes first because a value above the range of long long would turn
        // negative in the second one.
        if (given->is_number_unsigned() || (given->is_number_integer() && given->get<long long>() >= 0)) {
            out.max_workspace_bytes = given->get<std::size_t>();
        } else if (given->is_number_float() && number >= 0 && number < 0x1p63 && std::floor(number) == number) {
            // The bound of 2^63 keeps the conversion within a 64-bit size, and the comparison with
            // floor refuses fractions: 1e9 becomes 1000000000, while 5.5 is reported.
            out.max_workspace_bytes = static_cast<std::size_t>(number);
        } else {
            out.max_workspace_bytes = current.max_workspace_bytes;
            problems.push_back("zarnetplus.maxWorkspaceBytes is a whole number of 0 or more; the setting is left as it was");
        }
    }
    if (const auto given = section.find("workspaceWaitMs"); given != section.end() && !given->is_null()) {
        if (given->is_number_integer() && given->get<long long>() >= 0 && given->get<long long>() <= 600000)
            out.workspace_wait_ms = given->get<long long>();
        else {
            problems.push_back("zarnetplus.workspaceWaitMs is a number of milliseconds from 0 to 600000; the setting is left as it was");
            out.workspace_wait_ms = current.workspace_wait_ms;
        }
    }
    if (const auto given = section.find("format"); given != section.end() && !given->is_null())
        format_settings(*given, current, out, problems);
    if (const auto given = section.find("inlayHints"); given != section.end() && !given->is_null()) {
        if (given->is_boolean()) out.inlay_hints = given->get<bool>();
        else {
            problems.push_back("zarnetplus.inlayHints is true or false; the setting is left as it was");
            out.inlay_hints = current.inlay_hints;
        }
    }
    return out;
}

void request_configuration(server& state) {
    if (!state.configuration_supported) return;
    const std::string id = std::string(configuration_request_prefix) + std::to_string(state.workspace.next_request++);
    // Overwrites the id of a request still waiting, whose answer is then ignored when it comes.
    state.configuration_request = id;
    state.send({{"jsonrpc", "2.0"},
                {"id", id},
                {"method", "workspace/configuration"},
                {"params", {{"items", json::array({{{"section", "zarnetplus"}}})}}}});
}

void apply_settings(server& state, const json& section) {
    std::vector<std::string> problems;
    server_settings settings = settings_from(section, state.settings, problems);
    keyword_list keywords = build_keyword_list();
    text words;
    // One word to a line, as the reader of keyword files expects; the line numbers it gives back
    // are shown below as word numbers.
    for (const text& word : settings.keywords) words += word + u"\n";
    const keyword_file_words found = keyword_file_words_of(words);
    for (const text& word : found.words) add_keyword(keywords, word);
    for (int line : found.lone_star_lines)
        problems.push_back("zarnetplus.keywords: word " + std::to_string(line) + " is a lone '*', which would match every word; it is ignored");
    // Sent before the comparison below, so that a bad value is reported even when the settings
    // come out unchanged.
    for (const std::string& problem : problems)
        state.send(notification("window/showMessage", {{"type", 2}, {"message", problem}}));
    if (settings == state.settings) return;
    // `settings` is moved from here, so the lines after it read state.settings; the keywords were
    // built from it earlier.
    state.settings = std::move(settings);
    state.configured_roots = state.settings.include_roots;
    state.severities = state.settings.severities;
    // A new list takes the old one's place instead of changing it, so whoever still holds the old
    // pointer keeps a list that does not change under them. The analysis comes last, once the
    // whole state is new.
    state.settings_keywords = std::make_shared<const keyword_list>(std::move(keywords));
    reanalyse_all(state);
}

bool handle_configuration_answer(server& state, const json& message) {
    const auto id = message.find("id");
    if (id == message.end() || !id->is_string() || !id->get_ref<const std::string&>().starts_with(configuration_request_prefix))
        return false;
    // Only the answer to the latest request counts: an older one may hold older settings.
    if (*id != state.configuration_request) return true;
    // With the id cleared, a second answer to the same request no longer matches.
    state.configuration_request.clear();
    const json result = message.value("result", json());
    // The request had one item, so its section is the first of the results. An error answer has no
    // result and leaves the settings alone.
    if (result.is_array() && !result.empty()) apply_settings(state, result[0]);
    return true;
}

void did_change_configuration(server& state, const json& params) {
    const json settings = params.value("settings", json());
    // A section that is present but null counts as carried and brings back the defaults; without
    // the section the client is asked for it.
    if (settings.is_object() && settings.contains("zarnetplus")) apply_settings(state, settings["zarnetplus"]);
    else request_configuration(state);
}

}  // namespace zp::lsp
