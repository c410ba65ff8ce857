// The framing of JSON-RPC messages over a byte stream.

#include "lsp/message_reader.h"

#include <algorithm>
#include <cctype>

namespace zp::lsp {

namespace {

const std::string_view header_end = "\r\n\r\n";
const std::string_view length_name = "content-length:";

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The value of the last Content-Length line of a header block: text that
// came before the header (the rest of a body that lied about its length)
// is passed over.
std::optional<std::size_t> declared_length(std::string_view block, std::string& problem) {
    const std::string lower = lowered(block);
    const std::size_t at = lower.rfind(length_name);
    if (at == std::string::npos) {
        problem = "header without Content-Length";
        return std::nullopt;
    }
    std::size_t k = at + length_name.size();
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

// Where a new header starts inside bytes taken for a body: Content-Length,
// a number and a raw line break, which no JSON text can hold (line breaks
// inside strings are escaped, and the name outside a string is no JSON).
std::size_t next_header_in(std::string_view body) {
    const std::string lower = lowered(body);
    for (std::size_t at = lower.find(length_name); at != std::string::npos; at = lower.find(length_name, at + 1)) {
        std::size_t k = at + length_name.size();
        while (k < body.size() && body[k] == ' ') ++k;
        const std::size_t digits = k;
        while (k < body.size() && body[k] >= '0' && body[k] <= '9') ++k;
        if (k > digits && k < body.size() && (body[k] == '\r' || body[k] == '\n')) return at;
    }
    return std::string::npos;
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

std::optional<framed_message> next_message(message_reader& reader) {
    for (;;) {
        if (reader.skip_remaining > 0) return std::nullopt;
        if (!reader.reading_body) {
            const std::size_t end = reader.buffer.find(header_end);
            if (end == std::string::npos) {
                if (reader.buffer.size() > max_header_bytes) {
                    // Keep the tail, which may hold the start of a header.
                    reader.buffer.erase(0, reader.buffer.size() - header_end.size());
                    return framed_message{{}, "header too long"};
                }
                if (reader.ended && reader.buffer.find_first_not_of(" \t\r\n") != std::string::npos) {
                    reader.buffer.clear();
                    return framed_message{{}, "stream ended inside a header"};
                }
                return std::nullopt;
            }
            std::string problem;
            const std::optional<std::size_t> length = declared_length(std::string_view(reader.buffer).substr(0, end), problem);
            reader.buffer.erase(0, end + header_end.size());
            if (!length) return framed_message{{}, problem};
            if (*length > max_message_bytes) {
                const std::size_t dropped = std::min(*length, reader.buffer.size());
                reader.buffer.erase(0, dropped);
                reader.skip_remaining = *length - dropped;
                return framed_message{{}, "message too large"};
            }
            reader.body_length = *length;
            reader.reading_body = true;
        }
        // A body that claims more than it holds ends where the next header begins.
        const std::size_t header = next_header_in(std::string_view(reader.buffer).substr(0, reader.body_length));
        if (header == std::string::npos && reader.buffer.size() < reader.body_length && !reader.ended) return std::nullopt;
        const std::size_t take = std::min({reader.body_length, reader.buffer.size(), header});
        framed_message message{reader.buffer.substr(0, take), {}};
        reader.buffer.erase(0, take);
        reader.reading_body = false;
        if (take < reader.body_length) message.problem = "Content-Length larger than the message";
        return message;
    }
}

}  // namespace zp::lsp
