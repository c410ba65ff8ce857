// Windows-1252 decoding and encoding. The five bytes the code page leaves
// undefined (81 8D 8F 90 9D) map to the control characters of the same value,
// so every byte survives a round trip.

#include "platform/posix/windows_1252.h"

namespace zp {

namespace {

const char16_t high_range[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

std::u16string decode_windows_1252(std::string_view bytes) {
    std::u16string out;
    out.resize(bytes.size());
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        unsigned char b = static_cast<unsigned char>(bytes[k]);
        out[k] = (b >= 0x80 && b < 0xA0) ? high_range[b - 0x80] : char16_t(b);
    }
    return out;
}

std::string encode_windows_1252(std::u16string_view t) {
    std::string out;
    out.resize(t.size());
    for (std::size_t k = 0; k < t.size(); ++k) {
        char16_t c = t[k];
        char byte = '?';
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            byte = static_cast<char>(c);
        } else {
            for (unsigned i = 0; i < 32; ++i)
                if (high_range[i] == c) { byte = static_cast<char>(0x80 + i); break; }
        }
        out[k] = byte;
    }
    return out;
}

}  // namespace zp
