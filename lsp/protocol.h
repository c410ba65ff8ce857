// JSON-RPC and LSP building blocks shared by the request handlers: error
// codes, the error a handler raises, reading positions from parameters and
// writing ranges and locations.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "lsp/document_text.h"
#include "lsp/program_snapshot.h"

namespace zp::lsp {

using json = nlohmann::json;

namespace error_code {
inline constexpr int parse_error = -32700;
inline constexpr int invalid_request = -32600;
inline constexpr int method_not_found = -32601;
inline constexpr int invalid_params = -32602;
inline constexpr int internal_error = -32603;
inline constexpr int server_not_initialized = -32002;
inline constexpr int request_failed = -32803;
inline constexpr int content_modified = -32801;
}  // namespace error_code

// Raised by a handler; the dispatcher answers the request with it.
struct request_error : std::runtime_error {
    int code;
    request_error(int error, const std::string& message) : std::runtime_error(message), code(error) {}
};

json response(const json& id, json result);
json error_response(const json& id, int code, const std::string& message);
json notification(std::string_view method, json params);

// The text of a JSON string as UTF-16, and back.
text text_of(const json& value);
json json_of(text_view t);

text_position position_of(const json& value);
json json_of(const text_position& position);
json json_of(const text_range& range);
json location(const program_snapshot& program, const file_range& range);

}  // namespace zp::lsp
