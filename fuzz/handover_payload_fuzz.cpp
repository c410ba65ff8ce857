// The receiving side of the hand-over: a payload in a buffer of exactly its
// size, with a stated size that may disagree. Nothing beyond the payload is
// read (the sanitizer sees any over-read), and stating more than the payload
// holds reads no more than stating its size.

#include <algorithm>
#include <limits>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "shell/handover.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zp::fuzz::require;
    // The first byte chooses the stated size: near the payload's size, or huge.
    if (size == 0) return 0;
    const unsigned char choice = data[0];
    const std::size_t payload_size = size - 1;
    const std::unique_ptr<char[]> payload(new char[payload_size]);
    std::copy(data + 1, data + size, payload.get());
    const std::string_view view(payload.get(), payload_size);

    std::uint64_t stated = payload_size + (choice & 0x3f) - 32;  // payload size - 32 .. + 31, wrapping below zero
    if (choice & 0x40) stated = std::numeric_limits<std::uint64_t>::max() - (choice & 0x3f);

    const zp::text received = zp::received_text(view, stated);
    require(!received.empty(), "a received text is never empty");
    if (stated >= payload_size)
        require(received == zp::received_text(view, payload_size), "a stated size beyond the payload reads only the payload");
    return 0;
}
