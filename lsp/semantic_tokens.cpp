// Semantic tokens of a document, whole or of a range of lines, from the
// tokens kept with the analysis.

#include "lsp/semantic_tokens.h"

#include <algorithm>
#include <span>

#include "lsp/whole_file_data.h"

namespace zp::lsp {

namespace {

// The tokens as the protocol writes them: each relative to the one before.
std::vector<std::uint32_t> encoded_data(std::span<const semantic_token> tokens) {
    std::vector<std::uint32_t> data;
    data.reserve(tokens.size() * 5);
    std::uint32_t line = 0, character = 0;
    for (const semantic_token& t : tokens) {
        data.insert(data.end(), {t.line - line, t.line == line ? t.character - character : t.character, t.length, t.type, t.modifiers});
        line = t.line;
        character = t.character;
    }
    return data;
}

}  // namespace

std::vector<std::uint32_t> encoded_tokens(const program_snapshot& program, int file, position_encoding encoding) {
    return encoded_data(tokens_of(program, file, encoding));
}

std::vector<std::uint32_t> encoded_tokens_in(const program_snapshot& program, int file, const text_range& range,
                                             position_encoding encoding) {
    const text_position start = range.start, end = range.end;
    if (end.line < start.line) throw request_error(error_code::invalid_params, "the range ends before it starts");
    // A range that ends at a line's first character holds nothing of that line.
    const long long last = end.character == 0 && end.line > start.line ? end.line - 1 : end.line;
    const std::vector<semantic_token>& all = tokens_of(program, file, encoding);
    const auto first_in = std::partition_point(all.begin(), all.end(), [&](const semantic_token& t) { return t.line < start.line; });
    const auto past = std::partition_point(first_in, all.end(), [&](const semantic_token& t) { return t.line <= last; });
    return encoded_data(std::span<const semantic_token>(first_in, past));
}

std::vector<semantic_tokens_edit> token_edits(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& now) {
    // One edit: what lies between the longest common start and end.
    const std::size_t same_start =
        static_cast<std::size_t>(std::mismatch(before.begin(), before.end(), now.begin(), now.end()).first - before.begin());
    const std::size_t most_end = std::min(before.size(), now.size()) - same_start;
    const std::size_t same_end = static_cast<std::size_t>(
        std::mismatch(before.rbegin(), before.rbegin() + static_cast<std::ptrdiff_t>(most_end), now.rbegin()).first - before.rbegin());
    if (same_start + same_end >= std::max(before.size(), now.size())) return {};
    return {{same_start, before.size() - same_start - same_end,
             std::vector<std::uint32_t>(now.begin() + static_cast<std::ptrdiff_t>(same_start),
                                        now.end() - static_cast<std::ptrdiff_t>(same_end))}};
}

}  // namespace zp::lsp
