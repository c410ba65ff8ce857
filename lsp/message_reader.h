// Cutting a byte stream into JSON-RPC messages framed by a Content-Length
// header. Malformed framing gives a problem instead of a message, and the
// reader finds its way back to the next header; a body is never read past
// the length its header declares. Each byte is looked at a bounded number
// of times however the stream is cut, so a message costs time in
// proportion to its length.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zp::lsp {

// Bodies above this are skipped as they arrive, never held.
inline constexpr std::size_t max_message_bytes = std::size_t(64) << 20;
// A header block longer than this is no header.
inline constexpr std::size_t max_header_bytes = 8192;

struct framed_message {
    std::string body;     // the message's bytes, when problem is empty
    std::string problem;  // what was wrong with the framing, else empty
};

struct message_reader {
    std::string buffer;                // bytes received and not yet taken
    std::size_t searched = 0;          // bytes at the buffer's start known to hold no header end, or no header in a body
    std::size_t body_length = 0;       // declared length of the body being read
    bool reading_body = false;
    std::size_t skip_remaining = 0;    // bytes still to drop of a body that is too large
    bool ended = false;                // the stream has ended
    std::size_t bytes_examined = 0;    // the work done so far: bytes compared while searching
};

void feed(message_reader& reader, std::string_view bytes);
// Marks the end of the stream: a body still incomplete is given as it stands.
void finish(message_reader& reader);
// The next complete message or framing problem; nothing when more bytes are needed.
std::optional<framed_message> next_message(message_reader& reader);

}  // namespace zp::lsp
