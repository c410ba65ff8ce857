// Lossless file names: strict UTF-8 decoding with undecodable bytes carried
// as lone surrogates, and back.

#include "files/native_name.h"

#include "text/utf8_code.h"

namespace zp {
namespace {

constexpr char16_t carried_byte_base = 0xDC00;

bool is_carried_byte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

}  // namespace

text text_from_name_bytes(std::string_view bytes) {
    text out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t c = 0;
        const std::size_t length = utf8_sequence(bytes, c);
        if (length == 0) {
            out.push_back(static_cast<char16_t>(carried_byte_base + static_cast<unsigned char>(bytes[0])));
            bytes.remove_prefix(1);
            continue;
        }
        append_utf16(out, c);
        bytes.remove_prefix(length);
    }
    return out;
}

std::string name_bytes(text_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t k = 0; k < name.size(); ++k) {
        const char16_t unit = name[k];
        if (unit >= 0xD800 && unit <= 0xDBFF && k + 1 < name.size() && name[k + 1] >= 0xDC00 && name[k + 1] <= 0xDFFF) {
            append_utf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (name[k + 1] - 0xDC00));
            ++k;
        } else if (is_carried_byte(unit)) {
            out.push_back(static_cast<char>(unit - carried_byte_base));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            append_utf8(out, 0xFFFD);
        } else {
            append_utf8(out, unit);
        }
    }
    return out;
}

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
