// Lossless file names: strict UTF-8 decoding with undecodable bytes carried
// as lone surrogates, and back.

#include "shell/native_name.h"

namespace zp {
namespace {

// Converts file names between bytes and UTF-16 without losing bytes that are not valid UTF-8.
// Decoding stores such a byte as this base plus its value, a lone low surrogate, and encoding
// turns it back into the single byte: 0xE9 becomes 0xDCE9 and then 0xE9 again. This works because
// the decoder refuses encoded surrogates, so a lone one in decoded text can only be a carried
// byte. A separate function makes a copy for display, which no longer holds the carried bytes.
constexpr char16_t carried_byte_base = 0xDC00;

// Bytes below 0x80 decode by themselves, so carried values start at 0xDC80.
bool is_carried_byte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

// The length of the valid UTF-8 sequence at the start of `bytes` and its code
// point, or 0 when the first byte does not start one.
std::size_t utf8_sequence(std::string_view bytes, char32_t& code_point) {
    // The cast keeps bytes from 0x80 up positive where char is signed. The caller passes at least
    // one byte, since the lead is read without a check.
    const auto byte = [&bytes](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    char32_t minimum;
    if (lead < 0x80) {
        code_point = lead;
        return 1;
    }
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, code_point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, code_point = lead & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code_point = (code_point << 6) | (byte(k) & 0x3F);
    }
    const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
    // Overlong forms and surrogates are refused to keep the round trip exact. If ED B2 80 decoded
    // to 0xDC80, name_bytes would write it back as the single byte 0x80.
    if (code_point < minimum || code_point > 0x10FFFF || surrogate) return 0;
    return length;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

text text_from_name_bytes(std::string_view bytes) {
    text out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t c = 0;
        const std::size_t length = utf8_sequence(bytes, c);
        if (length == 0) {
            out.push_back(static_cast<char16_t>(carried_byte_base + static_cast<unsigned char>(bytes[0])));
            // Only one byte is skipped, so decoding resumes at the very next one: F0 9F 41 gives
            // 0xDCF0, 0xDC9F and "A".
            bytes.remove_prefix(1);
            continue;
        }
        if (c >= 0x10000) {
            // Splits the code point into a surrogate pair: U+1F600 leaves 0xF600, which gives
            // 0xD83D and 0xDE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        bytes.remove_prefix(length);
    }
    return out;
}

std::string name_bytes(text_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t k = 0; k < name.size(); ++k) {
        const char16_t unit = name[k];
        // Pairs are tested before carried bytes, because the second half of a pair may also lie in
        // 0xDC80 to 0xDCFF, as in U+10080.
        if (unit >= 0xD800 && unit <= 0xDBFF && k + 1 < name.size() && name[k + 1] >= 0xDC00 && name[k + 1] <= 0xDFFF) {
            append_utf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (name[k + 1] - 0xDC00));
            ++k;
        } else if (is_carried_byte(unit)) {
            out.push_back(static_cast<char>(unit - carried_byte_base));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Other lone surrogates have no UTF-8 form and are replaced, so these do not survive
            // the round trip.
            append_utf8(out, 0xFFFD);
        } else {
            append_utf8(out, unit);
        }
    }
    return out;
}

// Puts U+FFFD in place of each unpaired surrogate and keeps the length. The result is for display:
// the original bytes cannot be recovered from it.
text shown_name(text_view name) {
    text shown(name);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const char16_t unit = shown[k];
        const bool pair = unit >= 0xD800 && unit <= 0xDBFF && k + 1 < shown.size() && shown[k + 1] >= 0xDC00 &&
                          shown[k + 1] <= 0xDFFF;
        if (pair) ++k;
        else if (unit >= 0xD800 && unit <= 0xDFFF) shown[k] = 0xFFFD;
    }
    return shown;
}

}  // namespace zp
