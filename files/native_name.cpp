// Lossless file names: strict UTF-8 decoding with undecodable bytes carried
// as lone surrogates, and back, by the one code-point converter.

#include "files/native_name.h"

#include "text/utf8_code.h"

namespace zp {

text text_from_name_bytes(std::string_view bytes) { return utf16_from_utf8(bytes, invalid_code::carried); }

std::string name_bytes(text_view name) { return utf8_from_utf16(name, invalid_code::carried); }

text shown_name(text_view name) {
    text shown;
    shown.reserve(name.size());
    for_each_code_point(name, [&](code_point_step step) {
        append_utf16(shown, step.valid ? step.code_point : replacement_character);
    });
    return shown;
}

}  // namespace zp
