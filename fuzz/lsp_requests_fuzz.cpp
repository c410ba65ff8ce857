// A document of any text asked the editing requests at any positions:
// signature help, quick fixes, completion, semantic tokens whole and of a
// range, highlights, folding and pulled diagnostics; between them the events
// of a workspace whose program (not open) holds the same text: the program
// or a keyword file changed, made or deleted on disk, and settings changed,
// pushed or answered, with odd values among them. Every request is
// answered with a result or a protocol error, the quick fixes' edits lie
// inside the document, completion stays within its limit, the lexemes of
// every line are ordered pieces of it, the analyses all end, and the
// workspace program's analysis, when one is kept, lies within
// maxWorkspaceBytes.
// Input: the document's text in UTF-8 up to the first zero byte, then
// pairs of bytes, each a line and a character; a line byte of 128 or more
// also sends an event before the requests, chosen by its top bits, with
// the character byte choosing its details.

#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "analysis/line_lexemes.h"
#include "fuzz/fuzz_support.h"
#include "lsp/server.h"
#include "lsp/uri.h"

namespace {

using namespace zp;
using fuzz::require;
using lsp::json;

void check_lexemes(text_view line, const keyword_list& keywords) {
    std::uint32_t end = 0;
    for (const lexeme& l : line_lexemes(line, keywords)) {
        require(l.start >= end && l.length > 0 && l.end() <= line.size(), "lexemes are ordered pieces of their line");
        end = l.end();
    }
}

// The workspace folder, made once per run.
struct workspace_folder {
    std::filesystem::path path;
    workspace_folder() {
        path = std::filesystem::temp_directory_path() / ("zp-lsp-requests-fuzz-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path / "lib");
    }
    ~workspace_folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string uri_of(const std::string& name) const { return lsp::uri_of_path(utf16_from_utf8((path / name).generic_string())); }
    void write(const std::string& name, const std::string& content) const { std::ofstream(path / name, std::ios::binary) << content; }
};

// A settings section of the values that matter and the odd ones, chosen by `choice`.
json settings_of(unsigned choice, const workspace_folder& folder) {
    const json limits[] = {0, 16, 1 << 20, "lots"};
    const json roots[] = {json::array({"lib"}), json::array({"../" + folder.path.filename().string(), "/no/such/folder"}),
                          json::array({folder.uri_of("lib")}), json::array({5})};
    const json keywords[] = {json::array(), json::array({"frob"}), json::array({"*"}), json::array({"sub", 3})};
    const json diagnostics[] = {json::object(), {{"undeclared", "off"}}, {{"unused", "error"}}, {{"undeclared", 2}}};
    return {{"maxWorkspaceBytes", limits[choice % 4]},
            {"includeRoots", roots[choice / 4 % 4]},
            {"keywords", keywords[choice / 16 % 4]},
            {"diagnostics", diagnostics[choice / 64 % 4]}};
}

// The file's text with one character within a line made a space: a change
// the analysis before can often be moved across.
std::string changed_within_a_line(std::string source, unsigned choice) {
    if (!source.empty() && source[choice * 7 % source.size()] != '\n') source[choice * 7 % source.size()] = ' ';
    return source;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytes_of(data, size);
    const std::size_t split = std::min(bytes.find('\0'), bytes.size());
    const std::string source(bytes.substr(0, split));
    const std::string_view places = split < bytes.size() ? bytes.substr(split + 1) : std::string_view();

    json last;
    lsp::server state([&](const json& message) { last = message; });
    state.brief_wait = state.analysis_wait;
    const std::string uri = "file:///fuzz.bas";
    int id = 0;
    auto ask = [&](const std::string& method, json params) {
        last = nullptr;
        lsp::handle_message(state, {{"jsonrpc", "2.0"}, {"id", ++id}, {"method", method}, {"params", std::move(params)}});
        require(last.is_object() && last.value("id", -1) == id, "every request is answered");
        require(last.contains("result") || (last.contains("error") && last["error"]["code"] != lsp::error_code::internal_error),
                "the answer is a result or a protocol error");
        return last.value("result", json());
    };
    static const workspace_folder folder;
    const std::string program = folder.uri_of("prog.bas"), keywords = folder.uri_of(".zarnetplus-keywords");
    std::filesystem::remove(folder.path / ".zarnetplus-keywords");
    folder.write("prog.bas", source);
    ask("initialize", {{"capabilities", {{"workspace", {{"configuration", true}, {"didChangeWatchedFiles", {{"dynamicRegistration", true}}}}}}},
                       {"workspaceFolders", {{{"uri", folder.uri_of("")}, {"name", "w"}}}}});
    const auto notify = [&](const std::string& method, json params) {
        lsp::handle_message(state, {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
    };
    // Every analysis asked for done and taken in.
    const auto settle = [&] {
        lsp::run_events_until(
            state, [&] { return state.worker.idle() && state.worker.finished_jobs() == state.analysis_events; }, std::chrono::seconds(20));
        require(state.worker.idle(), "the analyses end");
    };
    const auto watched = [&](const std::string& file, int type) {
        notify("workspace/didChangeWatchedFiles", {{"changes", {{{"uri", file}, {"type", type}}}}});
    };
    notify("initialized", json::object());
    lsp::run_events_until(state, [&] { return state.workspace.programs.count(program) > 0; }, std::chrono::seconds(20));
    settle();
    notify("textDocument/didOpen", {{"textDocument", {{"uri", uri}, {"languageId", "zarnetplus"}, {"version", 1}, {"text", source}}}});
    // The program changed within a line; a keyword file made or changed;
    // settings pushed; settings asked for and answered, and the program
    // deleted and made again.
    const auto event = [&](unsigned kind, unsigned choice) {
        if (kind == 0) {
            folder.write("prog.bas", changed_within_a_line(source, choice));
            watched(program, 2);
        } else if (kind == 1) {
            folder.write(".zarnetplus-keywords", choice % 2 ? "frob\n" : "*\n");
            watched(keywords, choice % 3 ? 1 : 2);
        } else if (kind == 2) {
            notify("workspace/didChangeConfiguration", {{"settings", {{"zarnetplus", settings_of(choice, folder)}}}});
        } else {
            // No settings in the change: the server asks for them and gets an answer.
            notify("workspace/didChangeConfiguration", {{"settings", nullptr}});
            lsp::handle_message(state, {{"jsonrpc", "2.0"}, {"id", state.configuration_request}, {"result", json::array({settings_of(choice, folder)})}});
            std::filesystem::remove(folder.path / "prog.bas");
            watched(program, 3);
            folder.write("prog.bas", source);
            watched(program, 1);
        }
        settle();
    };
    const lsp::open_document& document = state.documents.at(uri);
    for (int line = 0; line < lsp::line_count(document.content); ++line) check_lexemes(lsp::line_text(document.content, line), state.keywords);

    const json document_only = {{"textDocument", {{"uri", uri}}}};
    for (const char* method : {"textDocument/semanticTokens/full", "textDocument/foldingRange", "textDocument/diagnostic"}) {
        const json result = ask(method, document_only);
        if (result.contains("data")) require(result["data"].size() % 5 == 0, "semantic tokens come in fives");
    }
    for (std::size_t at = 0; at + 1 < places.size() && at < 64; at += 2) {
        const unsigned line = static_cast<unsigned char>(places[at]), character = static_cast<unsigned char>(places[at + 1]);
        if (line >= 128) event(line / 32 % 4, character);
        const json position = {{"line", line % 32}, {"character", character % 48}};
        const json params = {{"textDocument", {{"uri", uri}}}, {"position", position}};
        ask("textDocument/signatureHelp", params);
        ask("textDocument/documentHighlight", params);
        const json completion = ask("textDocument/completion", params);
        if (completion.is_object()) require(completion["items"].size() <= 200, "completion keeps to its limit");
        const json range = {{"textDocument", {{"uri", uri}}}, {"range", {{"start", {{"line", 0}, {"character", 0}}}, {"end", position}}}};
        ask("textDocument/semanticTokens/range", range);
        const json actions = ask("textDocument/codeAction", range);
        for (const json& action : actions.is_array() ? actions : json::array())
            for (const json& edit : action["edit"]["changes"][uri]) {
                const lsp::text_position start = lsp::position_of(edit["range"]["start"]), end = lsp::position_of(edit["range"]["end"]);
                require(lsp::offset_of(document.content, start, state.encoding) && lsp::offset_of(document.content, end, state.encoding) &&
                            *lsp::offset_of(document.content, start, state.encoding) <= *lsp::offset_of(document.content, end, state.encoding),
                        "a quick fix edits inside the document");
            }
    }
    settle();
    if (state.worker.latest(program))
        require(state.worker.latest(program)->source->size() <= state.settings.max_workspace_bytes,
                "a program not open is kept only within maxWorkspaceBytes");
    return 0;
}
