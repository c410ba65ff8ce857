// A document of any text asked the editing requests at any positions:
// signature help, quick fixes, completion, semantic tokens whole and of a
// range, highlights, folding and pulled diagnostics. Every request is
// answered with a result or a protocol error, the quick fixes' edits lie
// inside the document, completion stays within its limit, and the lexemes
// of every line are ordered pieces of it.
// Input: the document's text in UTF-8 up to the first zero byte, then
// pairs of bytes, each a line and a character.

#include <nlohmann/json.hpp>

#include "analysis/line_lexemes.h"
#include "fuzz/fuzz_support.h"
#include "lsp/server.h"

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
    ask("initialize", {{"capabilities", json::object()}});
    lsp::handle_message(state, {{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}});
    lsp::handle_message(state, {{"jsonrpc", "2.0"},
                                {"method", "textDocument/didOpen"},
                                {"params", {{"textDocument", {{"uri", uri}, {"languageId", "zarnetplus"}, {"version", 1}, {"text", source}}}}}});
    const lsp::open_document& document = state.documents.at(uri);
    for (int line = 0; line < lsp::line_count(document.content); ++line) check_lexemes(lsp::line_text(document.content, line), state.keywords);

    const json document_only = {{"textDocument", {{"uri", uri}}}};
    for (const char* method : {"textDocument/semanticTokens/full", "textDocument/foldingRange", "textDocument/diagnostic"}) {
        const json result = ask(method, document_only);
        if (result.contains("data")) require(result["data"].size() % 5 == 0, "semantic tokens come in fives");
    }
    for (std::size_t at = 0; at + 1 < places.size() && at < 64; at += 2) {
        const json position = {{"line", static_cast<unsigned char>(places[at]) % 32},
                               {"character", static_cast<unsigned char>(places[at + 1]) % 48}};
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
    return 0;
}
