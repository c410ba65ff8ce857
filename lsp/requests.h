// The requests about a position and their answers as plain data: the
// protocol layer (protocol.h) reads and writes them as JSON, the features
// take and give them without knowing JSON. Also the protocol's error codes
// and the error a request raises.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "lsp/document_text.h"

namespace zp::lsp {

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

// initialize: the position encodings the client offers, by name.
struct initialize_request {
    std::vector<std::string> position_encodings;
};

// workspace/symbol.
struct workspace_symbol_request {
    text query;
};

// A document (foldingRange, semanticTokens/full, documentSymbol).
struct document_request {
    std::string uri;
};

// semanticTokens/full/delta: the result id of the tokens the client holds.
struct semantic_tokens_delta_request {
    std::string uri;
    std::string previous_result_id;
};

// workspace/diagnostic: the result ids of the diagnostics the client holds, by URI.
struct workspace_diagnostics_request {
    std::map<std::string, std::string> previous;
};

// A document and a position in it (definition, documentHighlight, hover, prepareRename).
struct position_request {
    std::string uri;
    text_position position;
};

struct references_request {
    position_request at;
    bool include_declaration = true;
};

struct rename_request {
    position_request at;
    text new_name;
};

// A document and a range in it (inlayHint).
struct range_request {
    std::string uri;
    text_range range;
};

// formatting, rangeFormatting (with a range_request), onTypeFormatting: the
// client's tab size when it gives a whole number.
struct formatting_request {
    std::string uri;
    std::optional<long long> tab_size;
};

struct on_type_formatting_request {
    formatting_request document;
    text_position position;
    std::string typed;  // UTF-8
};

// callHierarchy/incomingCalls and outgoingCalls: the item's program and
// procedure (-1 for the main program level) and its header line, from the
// item's data, and its file and the start of its name.
struct call_item_request {
    std::string root;
    int procedure = -1;
    int header = 0;
    std::string uri;
    text_position name_start;
};

// workspace/willRenameFiles: the files and folders moved, as paths (those
// of URIs that are no file paths left out).
struct file_move {
    text from, to;
};

struct file_renames_request {
    std::vector<file_move> moves;
};

struct location_answer {
    std::string uri;
    text_range range;
};

enum class highlight_kind { read = 2, write = 3 };

struct highlight_answer {
    text_range range;
    highlight_kind kind;
};

struct hover_answer {
    std::string markdown;  // UTF-8
    text_range range;
};

struct rename_range_answer {
    text_range range;
    text placeholder;
};

struct text_edit {
    text_range range;
    text new_text;
};

// A parameter's name shown before an argument ("times:").
struct inlay_hint_answer {
    text_position position;
    text label;
};

// A procedure, or the main program level, in the call hierarchy.
struct call_item_answer {
    text name;
    bool main_level = false;  // a module then, else a function
    text detail;              // none when empty
    std::string uri;
    text_range range, selection;
    std::string root;  // the item's data
    int procedure = -1;
    int header = 0;
};

struct incoming_call_answer {
    call_item_answer from;
    std::vector<text_range> from_ranges;
};

struct outgoing_call_answer {
    call_item_answer to;
    std::vector<text_range> from_ranges;
};

// An #INCLUDE line's name and the file it names.
struct document_link_answer {
    text_range range;
    std::string target;  // a URI
};

// Semantic tokens as the protocol writes them, five numbers each, relative
// to the token before; the result id none when empty (a range's tokens).
struct semantic_tokens_answer {
    std::string result_id;
    std::vector<std::uint32_t> data;
};

// Tokens' numbers from `start` on: `delete_count` of them replaced by `data`.
struct semantic_tokens_edit {
    std::size_t start = 0, delete_count = 0;
    std::vector<std::uint32_t> data;
};

struct semantic_tokens_delta_answer {
    std::string result_id;
    std::vector<semantic_tokens_edit> edits;
};

struct completion_item_answer {
    text label;
    int kind = 0;  // the protocol's CompletionItemKind
    std::optional<text> detail, documentation;
    std::string sort_text;
};

struct completion_answer {
    bool incomplete = false;  // more items match than are given
    std::vector<completion_item_answer> items;
};

// A called procedure's header, with where each parameter lies in it, and
// the argument being written.
struct signature_answer {
    text label, documentation;
    std::vector<std::pair<long long, long long>> parameters;  // [start, end) in the label
    int active_parameter = 0;
};

// A declared name of the workspace.
struct workspace_symbol_answer {
    std::string name, container;  // UTF-8; no container when empty
    int kind;                     // the protocol's SymbolKind
    std::string uri;
    text_range range;
};

// The edits by document URI.
struct workspace_edit {
    std::map<std::string, std::vector<text_edit>> changes;
};

}  // namespace zp::lsp
