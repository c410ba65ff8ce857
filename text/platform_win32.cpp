// Platform services of the text primitives on Windows: CharLowerW case
// mapping, and the system's UTF-8 and ANSI code-page converters.

#include <windows.h>

#include "text/platform_text.h"
#include "text/text.h"

namespace zp {

namespace {

// Wraps the Windows converters in two helpers that the UTF-8 and ANSI functions call with their
// code page. Each helper asks for the needed size first, allocates it, then converts into the
// buffer; empty input or a failed call gives an empty string. Lengths are passed explicitly, so a
// zero inside the input is converted like any other character and no terminator is added to the
// result.
std::string wide_to_bytes(UINT code_page, text_view t) {
    std::string out;
    if (t.empty()) return out;
    const wchar_t* units = reinterpret_cast<const wchar_t*>(t.data());
    const int unit_count = static_cast<int>(t.size());
    int size = WideCharToMultiByte(code_page, 0, units, unit_count, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return out;
    out.resize(static_cast<std::size_t>(size));
    size = WideCharToMultiByte(code_page, 0, units, unit_count, out.data(), size, nullptr, nullptr);
    out.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    return out;
}

std::u16string bytes_to_wide(UINT code_page, std::string_view bytes) {
    std::u16string out;
    if (bytes.empty()) return out;
    const int byte_count = static_cast<int>(bytes.size());
    int size = MultiByteToWideChar(code_page, 0, bytes.data(), byte_count, nullptr, 0);
    if (size <= 0) return out;
    out.resize(static_cast<std::size_t>(size));
    size = MultiByteToWideChar(code_page, 0, bytes.data(), byte_count, reinterpret_cast<wchar_t*>(out.data()), size);
    out.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    return out;
}

}  // namespace

char16_t lower_unit(char16_t c) {
    wchar_t unit = static_cast<wchar_t>(c);
    // The Buff form takes a length, so the single unit needs no terminating zero.
    CharLowerBuffW(&unit, 1);
    return static_cast<char16_t>(unit);
}

std::string utf8_bytes(text_view t) { return wide_to_bytes(CP_UTF8, t); }

std::u16string decode_utf8(std::string_view bytes) { return bytes_to_wide(CP_UTF8, bytes); }

// CP_ACP is the system's active code page, so the same bytes can decode differently on another
// machine.
std::u16string decode_ansi(std::string_view bytes) { return bytes_to_wide(CP_ACP, bytes); }

std::string ansi_bytes(text_view t) { return wide_to_bytes(CP_ACP, t); }

}  // namespace zp
