// Characters of a source kept in its bytes.

#include "analysis/byte_source.h"

#include "text/utf8_code.h"

namespace zp {

const std::array<char16_t, 256>* single_byte_ansi_characters() {
    static const std::array<char16_t, 256> characters = [] {
        std::array<char16_t, 256> table{};
        std::string all;
        for (int byte = 1; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
        const text decoded = decoded_text(all, text_encoding::ansi);
        if (decoded.size() != all.size()) return table;  // table[1] stays 0: not single-byte
        for (int byte = 1; byte < 256; ++byte) table[static_cast<std::size_t>(byte)] = decoded[static_cast<std::size_t>(byte - 1)];
        return table;
    }();
    static const bool usable = [] {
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
    for (std::size_t k = 0; k < bytes.size(); ++k) out[k] = (*source.characters)[static_cast<unsigned char>(bytes[k])];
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
