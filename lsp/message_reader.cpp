// The framing of JSON-RPC messages over a byte stream.

#include "lsp/message_reader.h"

#include "text/text.h"

#include <algorithm>

namespace zp::lsp {

namespace {

const std::string_view header_end = "\r\n\r\n";
const std::string_view length_name = "content-length:";
// A Content-Length line inside a body ends within this many bytes of its start.
constexpr std::size_t max_length_line = 64;

// How many bytes from `at` match the header name, in any letter case.
std::size_t name_match(std::string_view s, std::size_t at) {
    std::size_t k = 0;
    while (k < length_name.size() && at + k < s.size() && fold_ascii(s[at + k]) == length_name[k]) ++k;
    return k;
}

// The value of the last Content-Length line of a header block: text that
// came before the header (the rest of a body that lied about its length)
// is passed over.
std::optional<std::size_t> declared_length(std::string_view block, std::string& problem) {
    std::size_t at = block.size();
    while (at > 0 && name_match(block, at - 1) != length_name.size()) --at;
    if (at == 0) {
        problem = "header without Content-Length";
        return std::nullopt;
    }
    std::size_t k = at - 1 + length_name.size();
    while (k < block.size() && (block[k] == ' ' || block[k] == '\t')) ++k;
    std::size_t value = 0, digits = 0;
    for (; k < block.size() && block[k] >= '0' && block[k] <= '9'; ++k, ++digits) {
        if (value > (std::size_t(1) << 50)) {
            problem = "Content-Length too large";
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::size_t>(block[k] - '0');
    }
    while (k < block.size() && (block[k] == ' ' || block[k] == '\t')) ++k;
    if (digits == 0 || (k < block.size() && block[k] != '\r' && block[k] != '\n')) {
        problem = "Content-Length is not a number";
        return std::nullopt;
    }
    return value;
}

enum class header_match { no, yes, undecided };

// Whether a new header starts at `at` of bytes taken for a body:
// Content-Length, a number and a raw line break, which no JSON text can hold
// (line breaks inside strings are escaped, and the name outside a string is
// no JSON). Undecided when the bytes end first and `more_to_come`.
header_match header_at(std::string_view body, std::size_t at, bool more_to_come, std::size_t& examined) {
    const std::size_t end = std::min(body.size(), at + max_length_line);
    const auto out_of_bytes = [&] { return more_to_come && end == body.size() ? header_match::undecided : header_match::no; };
    const std::size_t matched = name_match(body.substr(0, end), at);
    examined += matched;
    if (matched < length_name.size()) return at + matched == end ? out_of_bytes() : header_match::no;
    std::size_t k = at + matched;
    while (k < end && body[k] == ' ') ++k;
    const std::size_t digits = k;
    while (k < end && body[k] >= '0' && body[k] <= '9') ++k;
    examined += k - (at + matched) + 1;
    if (k == end) return out_of_bytes();
    return k > digits && (body[k] == '\r' || body[k] == '\n') ? header_match::yes : header_match::no;
}

}  // namespace

void feed(message_reader& reader, std::string_view bytes) {
    if (reader.skip_remaining > 0) {
        const std::size_t dropped = std::min(reader.skip_remaining, bytes.size());
        reader.skip_remaining -= dropped;
        bytes.remove_prefix(dropped);
    }
    reader.buffer.append(bytes);
}

void finish(message_reader& reader) { reader.ended = true; }

namespace {

// Drops the first `count` bytes, which have been dealt with.
void take_front(message_reader& reader, std::size_t count) {
    reader.buffer.erase(0, count);
    reader.searched = 0;
}

}  // namespace

std::optional<framed_message> next_message(message_reader& reader) {
    for (;;) {
        if (reader.skip_remaining > 0) return std::nullopt;
        const std::string_view buffer = reader.buffer;
        if (!reader.reading_body) {
            // The end may straddle the bytes searched before and the new ones.
            const std::size_t from = reader.searched > header_end.size() - 1 ? reader.searched - (header_end.size() - 1) : 0;
            const std::size_t end = buffer.find(header_end, from);
            reader.bytes_examined += (end == std::string_view::npos ? buffer.size() : end + header_end.size()) - from;
            if (end == std::string_view::npos) {
                reader.searched = buffer.size();
                if (buffer.size() > max_header_bytes) {
                    // Keep the tail, which may hold the start of a header.
                    take_front(reader, buffer.size() - header_end.size());
                    return framed_message{{}, "header too long"};
                }
                if (reader.ended && buffer.find_first_not_of(" \t\r\n") != std::string_view::npos) {
                    take_front(reader, buffer.size());
                    return framed_message{{}, "stream ended inside a header"};
                }
                return std::nullopt;
            }
            std::string problem;
            const std::optional<std::size_t> length = declared_length(buffer.substr(0, end), problem);
            take_front(reader, end + header_end.size());
            if (!length) return framed_message{{}, problem};
            if (*length > max_message_bytes) {
                const std::size_t dropped = std::min(*length, reader.buffer.size());
                take_front(reader, dropped);
                reader.skip_remaining = *length - dropped;
                return framed_message{{}, "message too large"};
            }
            reader.body_length = *length;
            reader.reading_body = true;
            continue;
        }
        // A body that claims more than it holds ends where the next header begins.
        const std::string_view body = buffer.substr(0, reader.body_length);
        const bool more_to_come = body.size() < reader.body_length && !reader.ended;
        std::size_t header = std::string_view::npos;
        std::size_t at = reader.searched;
        for (; at < body.size(); ++at) {
            ++reader.bytes_examined;
            if (fold_ascii(body[at]) != length_name.front()) continue;
            const header_match match = header_at(body, at, more_to_come, reader.bytes_examined);
            if (match == header_match::no) continue;
            if (match == header_match::yes) header = at;
            break;
        }
        reader.searched = at;
        if (header == std::string_view::npos && more_to_come) return std::nullopt;
        const std::size_t take = std::min(body.size(), header);
        framed_message message;
        if (take < reader.body_length) message.problem = "Content-Length larger than the message";
        if (take == reader.buffer.size()) {
            // The usual case: the buffer is the body, handed over whole.
            message.body = std::move(reader.buffer);
            reader.buffer.clear();
            reader.searched = 0;
        } else {
            message.body.assign(body.substr(0, take));
            take_front(reader, take);
        }
        reader.reading_body = false;
        return message;
    }
}

}  // namespace zp::lsp
