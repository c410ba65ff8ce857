// Characters of a source kept in its bytes.

#include "analysis/byte_source.h"

#include <algorithm>
#include <vector>

#include "analysis/parallel_work.h"
#include "text/utf8_code.h"

namespace zp {

// Turns the bytes of a source into UTF-16, through a table of 256 characters or by decoding UTF-8.
// The table is built once and checked, and a null result tells the caller that the code page does
// not fit. For a whole source the bytes are cut into shares at character starts, the units of each
// share are counted, and the sums give each thread its own place to write. This relies on the
// count and the conversion agreeing on the length of a share.
const std::array<char16_t, 256>* single_byte_ansi_characters() {
    static const std::array<char16_t, 256> characters = [] {
        std::array<char16_t, 256> table{};
        std::string all;
        for (int byte = 1; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
        const text decoded = decoded_text(all, text_encoding::ansi);
        if (decoded.size() != all.size()) return table;  // table[1] stays 0: not single-byte
        // The decoded text starts with byte 1, hence the shift: byte 0x41 is found at index 64.
        for (int byte = 1; byte < 256; ++byte) table[static_cast<std::size_t>(byte)] = decoded[static_cast<std::size_t>(byte - 1)];
        return table;
    }();
    static const bool usable = [] {
        // This also rejects the table left at zero above, as its entry for byte 1 is 0.
        for (int byte = 1; byte < 0x80; ++byte)
            if (characters[static_cast<std::size_t>(byte)] != byte) return false;
        // Each byte alone gives the character it gives among the others.
        for (int byte = 0x80; byte < 256; ++byte) {
            const text alone = decoded_text(std::string(1, static_cast<char>(byte)), text_encoding::ansi);
            if (alone.size() != 1 || alone[0] != characters[static_cast<std::size_t>(byte)]) return false;
        }
        return true;
    }();
    return usable ? &characters : nullptr;
}

text widened(const byte_source& source, std::string_view bytes) {
    if (source.encoding == byte_encoding::utf8) return utf16_from_utf8(bytes, invalid_code::kept);
    text out(bytes.size(), u'\0');
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    for (std::size_t k = 0; k < bytes.size(); ++k) out[k] = (*source.characters)[static_cast<unsigned char>(bytes[k])];
    return out;
}

text widened_text(const byte_source& source, int threads) {
    const std::string_view bytes = source.bytes;
    const work_ranges shares = split_work(bytes.size(), thread_count(threads), 1 << 20);
    // Each share starts on a character's first byte.
    std::vector<std::size_t> starts(shares.count + 1, bytes.size());
    for (std::size_t k = 0; k < shares.count; ++k) {
        std::size_t at = shares.begin(k);
        if (source.encoding == byte_encoding::utf8)
            while (at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80) ++at;
        // The first share starts at 0 even if the text opens with continuation bytes, so none are
        // dropped; the maximum keeps the starts from going backwards.
        starts[k] = k == 0 ? 0 : std::max(at, starts[k - 1]);
    }
    std::vector<std::size_t> units(shares.count + 1, 0);
    for_each_range(shares, [&](std::size_t k, std::size_t, std::size_t) {
        units[k + 1] = utf16_length(source, bytes.substr(starts[k], starts[k + 1] - starts[k]));
    });
    // Turns lengths into offsets: shares of 5, 3 and 4 units give 0, 5, 8, 12, the last being the
    // full size.
    for (std::size_t k = 1; k < units.size(); ++k) units[k] += units[k - 1];
    text out(units.back(), u'\0');
    for_each_range(shares, [&](std::size_t k, std::size_t, std::size_t) {
        const text part = widened(source, bytes.substr(starts[k], starts[k + 1] - starts[k]));
        std::copy(part.begin(), part.end(), out.begin() + static_cast<std::ptrdiff_t>(units[k]));
    });
    return out;
}

std::size_t utf16_length(const byte_source& source, std::string_view bytes) {
    if (source.encoding == byte_encoding::single_byte) return bytes.size();
    std::size_t units = 0;
    for (char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        // A lead byte or an ASCII one begins a character; one of four bytes takes two units.
        if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace zp
