// Platform services of the text primitives off Windows: ICU for case mapping
// and UTF-8, Windows-1252 for ANSI.

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "text/platform_text.h"
#include "text/text.h"
#include "text/windows_1252.h"

namespace zp {

// Converts single units and whole strings for the platform-neutral code, mostly through ICU. Each
// UTF-8 converter sizes its buffer for the worst case, converts once and shrinks the result to the
// length ICU reports, so a failed conversion gives an empty string.
char16_t lower_unit(char16_t c) {
    if (c >= 0xD800 && c <= 0xDFFF) return c;  // a lone surrogate has no case
    UChar32 mapped = u_tolower(c);
    return mapped <= 0xFFFF ? char16_t(mapped) : c;
}

std::string utf8_bytes(text_view t) {
    std::string out;
    if (!t.empty()) {
        // A unit outside a surrogate pair takes at most three bytes, and a pair takes four for its
        // two units.
        out.resize(t.size() * 3);
        int32_t written = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &written,
                           reinterpret_cast<const UChar*>(t.data()), static_cast<int32_t>(t.size()), 0xFFFD,
                           nullptr, &status);
        out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(written) : 0);
    }
    return out;
}

std::u16string decode_utf8(std::string_view bytes) {
    std::u16string out;
    if (bytes.empty()) return out;
    // UTF-8 never yields more units than it has bytes: four bytes give two units.
    out.resize(bytes.size());
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &written,
                         bytes.data(), static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(written) : 0);
    return out;
}

std::u16string decode_ansi(std::string_view bytes) { return decode_windows_1252(bytes); }

std::string ansi_bytes(text_view t) { return encode_windows_1252(t); }

}  // namespace zp
