// Bytes from a client through the message reader: cut into chunks of any
// size they give the same messages, every body is a piece of the input, the
// reader holds no more than a header's worth beyond the body it waits for,
// and it never loops.

#include "fuzz/fuzz_support.h"
#include "lsp/message_reader.h"

#include <string>
#include <vector>

namespace {

using namespace zp;
using fuzz::require;

std::vector<lsp::framed_message> read_in_chunks(std::string_view bytes, std::size_t chunk) {
    lsp::message_reader reader;
    std::vector<lsp::framed_message> out;
    auto drain = [&] {
        for (int guard = 0;; ++guard) {
            require(guard <= static_cast<int>(bytes.size()) + 2, "each message takes bytes from the stream");
            std::optional<lsp::framed_message> m = lsp::next_message(reader);
            if (!m) return;
            out.push_back(std::move(*m));
        }
    };
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        lsp::feed(reader, bytes.substr(at, chunk));
        drain();
        require(reader.buffer.size() <= std::max(reader.body_length, lsp::max_header_bytes) + chunk + 4,
                "the reader keeps at most the body it waits for and a header");
    }
    lsp::finish(reader);
    drain();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytes_of(data, size);
    const std::size_t chunk = bytes.empty() ? 1 : static_cast<unsigned char>(bytes[0]) % 17 + 1;
    const std::vector<lsp::framed_message> whole = read_in_chunks(bytes, bytes.size() + 1);
    const std::vector<lsp::framed_message> pieces = read_in_chunks(bytes, chunk);
    require(whole.size() == pieces.size(), "the chunk size does not change the messages");
    std::size_t body_bytes = 0;
    for (std::size_t k = 0; k < whole.size(); ++k) {
        require(whole[k].body == pieces[k].body && whole[k].problem == pieces[k].problem, "the chunk size does not change the messages");
        require(whole[k].body.empty() || bytes.find(whole[k].body) != std::string_view::npos, "a body is a piece of the input");
        body_bytes += whole[k].body.size();
    }
    require(body_bytes <= bytes.size(), "no byte is given twice");
    return 0;
}
