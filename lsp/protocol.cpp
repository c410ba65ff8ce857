// JSON-RPC messages and the protocol's basic structures.

#include "lsp/protocol.h"

namespace zp::lsp {

// Builds the JSON-RPC envelopes and converts text, positions and ranges between JSON and the
// server's own types.
json response(const json& id, json result) { return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}; }

json error_response(const json& id, int code, const std::string& message) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

json notification(std::string_view method, json params) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

// get_ref throws when the value is not a string, and otherwise lends the stored string without
// copying it.
text text_of(const json& value) { return utf16_from_utf8(value.get_ref<const std::string&>()); }

json json_of(text_view t) { return utf8_from_utf16(t); }

text_position position_of(const json& value) {
    // A missing key throws the JSON library's own error, not request_error. Zero passes the check
    // below, as the protocol counts from 0.
    const long long line = value.at("line").get<long long>(), character = value.at("character").get<long long>();
    if (line < 0 || character < 0) throw request_error(error_code::invalid_params, "negative position");
    return {line, character};
}

json json_of(const text_position& position) { return {{"line", position.line}, {"character", position.character}}; }

json json_of(const text_range& range) { return {{"start", json_of(range.start)}, {"end", json_of(range.end)}}; }

json location(const program_snapshot& program, const file_range& range) {
    // range.file is not checked here: it must be a valid index into file_uris, where 0 is the root
    // document.
    return {{"uri", program.file_uris[range.file]}, {"range", json_of(range.range)}};
}

}  // namespace zp::lsp
