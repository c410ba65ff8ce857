// Decoding, encoding and converting UTF-8 and UTF-16 one code point at a time.

#include "text/utf8_code.h"

namespace zp {

namespace {

// The length of the valid UTF-8 sequence at the start of `bytes` (not empty)
// and its code point, or 0 when the first byte does not start one: overlong
// forms, surrogates and code points beyond U+10FFFF are not valid.
std::size_t utf8_sequence(std::string_view bytes, char32_t& code_point) {
    // Reads bytes as unsigned, because a plain char may be signed and the range tests below would
    // then fail from 0x80 on.
    const auto byte = [&bytes](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    char32_t minimum;
    if (lead < 0x80) {
        code_point = lead;
        return 1;
    }
    // C0 and C1 are left out because they could only start overlong forms, and leads above F4
    // because they would pass U+10FFFF.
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
        // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
        code_point = (code_point << 6) | (byte(k) & 0x3F);
    }
    const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
    // The minimum for the length exposes overlong forms the lead byte cannot: E0 80 80 decodes to
    // 0, below 0x800.
    if (code_point < minimum || code_point > 0x10FFFF || surrogate) return 0;
    return length;
}

constexpr char16_t carried_byte_base = 0xDC00;

// The range begins at DC80 because an ASCII byte is always valid and so is never carried.
bool is_carried_byte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

// The unit of a lone surrogate written in three bytes at the start of
// `bytes`, or 0 when they hold none.
char16_t kept_surrogate(std::string_view bytes) {
    if (bytes.size() < 3 || static_cast<unsigned char>(bytes[0]) != 0xED) return 0;
    const auto second = static_cast<unsigned char>(bytes[1]), third = static_cast<unsigned char>(bytes[2]);
    // After ED, a second byte from A0 to BF is what places the value in D800 to DFFF: ED A0 80
    // gives D800. Lower second bytes belong to ordinary characters.
    if (second < 0xA0 || second > 0xBF || (third & 0xC0) != 0x80) return 0;
    return static_cast<char16_t>(0xD000 | (second & 0x3F) << 6 | (third & 0x3F));
}

}  // namespace

// Joins a high surrogate with a low one directly behind it: D83D DE00 gives 0x10000 + 0xF400 +
// 0x200 = 0x1F600. A surrogate without its partner is returned alone, so the walk always moves
// forward.
code_point_step next_code_point(text_view units, std::size_t at) {
    const char16_t unit = units[at];
    if (is_high_surrogate(unit) && at + 1 < units.size() && is_low_surrogate(units[at + 1]))
        return {0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{units[at + 1]} - 0xDC00), 2, true};
    return {unit, 1, !is_surrogate(unit)};
}

// After a bad byte the walk advances by one, so the bytes behind it get their own chance to start
// a character. In E2 82 41 the first two are invalid one by one and the 41 is still read as A.
code_point_step next_code_point(std::string_view bytes, std::size_t at) {
    char32_t code_point = 0;
    const std::size_t length = utf8_sequence(bytes.substr(at), code_point);
    if (length == 0) return {static_cast<unsigned char>(bytes[at]), 1, false};
    return {code_point, length, true};
}

text utf16_from_utf8(std::string_view bytes, invalid_code policy) {
    text out;
    // Enough for every policy, since no byte sequence yields more units than it has bytes.
    out.reserve(bytes.size());
    for (std::size_t k = 0; k < bytes.size();) {
        // Runs of ASCII, most of a program, go across a unit a byte.
        std::size_t ascii = k;
        while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
        if (ascii > k) {
            out.append(bytes.begin() + static_cast<std::ptrdiff_t>(k), bytes.begin() + static_cast<std::ptrdiff_t>(ascii));
            k = ascii;
            continue;
        }
        const code_point_step step = next_code_point(bytes, k);
        // Zero can stand for "none" because a kept surrogate is at least D800.
        const char16_t surrogate = !step.valid && policy == invalid_code::kept ? kept_surrogate(bytes.substr(k)) : 0;
        if (surrogate != 0) {
            out.push_back(surrogate);
            // The step covers just the first byte, so all three bytes of the surrogate are skipped
            // here; otherwise the other two would be converted again as invalid ones.
            k += 3;
            continue;
        }
        if (step.valid) append_utf16(out, step.code_point);
        else if (policy == invalid_code::carried) out.push_back(static_cast<char16_t>(carried_byte_base + step.code_point));
        else out.push_back(static_cast<char16_t>(replacement_character));
        k += step.length;
    }
    return out;
}

std::string utf8_from_utf16(text_view units, invalid_code policy) {
    std::string out;
    out.reserve(units.size());
    for_each_code_point(units, [&](code_point_step step) {
        // The cast drops the high bits of a code point beyond U+FFFF, but the unit is used only
        // for invalid steps, whose code_point is a single unit.
        const auto unit = static_cast<char16_t>(step.code_point);
        if (step.valid) append_utf8(out, step.code_point);
        else if (policy == invalid_code::carried && is_carried_byte(unit)) out.push_back(static_cast<char>(unit - carried_byte_base));
        else if (policy == invalid_code::kept) append_utf8(out, unit);
        else append_utf8(out, replacement_character);
    });
    return out;
}

// Picks the length from the value alone and does not reject surrogates. The kept policy relies on
// this to write a lone surrogate as three bytes, which kept_surrogate reads back.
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

void append_utf16(text& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    // Twenty bits remain, ten for each half: 0x1F600 becomes 0xF600, giving D83D and DE00, the
    // reverse of the sum in next_code_point.
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

}  // namespace zp
