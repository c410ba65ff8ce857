// Percent-decoding and encoding of file: URIs.

#include "lsp/uri.h"

#include "lsp/positions.h"

namespace zp::lsp {

namespace {

// Turns file: URIs into UTF-16 paths and back, working on UTF-8 bytes in between. A document's
// place is looked for first as a file: path and, failing that, as a name in the folder for unsaved
// documents. Nothing is kept between calls, and an empty text means that no path was found.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_drive(std::string_view s) {
    return s.size() >= 2 && s[1] == ':' && ((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'));
}

}  // namespace

text path_of_uri(std::string_view uri) {
    static constexpr std::string_view scheme = "file://";
    if (uri.size() < scheme.size() || uri.substr(0, scheme.size()) != scheme) return {};
    std::string_view rest = uri.substr(scheme.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return {};
    rest.remove_prefix(slash);  // an authority ("localhost") names this machine
    std::string decoded;
    for (std::size_t k = 0; k < rest.size(); ++k) {
        // A percent sign without two hex digits after it stays as written. "%2F" gives 2 * 16 + 15
        // = 47, a slash.
        if (rest[k] == '%' && k + 2 < rest.size() && hex_value(rest[k + 1]) >= 0 && hex_value(rest[k + 2]) >= 0) {
            decoded.push_back(static_cast<char>(hex_value(rest[k + 1]) * 16 + hex_value(rest[k + 2])));
            k += 2;
        } else if (rest[k] == '?' || rest[k] == '#') {
            // Tested before decoding, so "%3F" puts a question mark in the path while a bare one
            // ends it.
            break;
        } else {
            decoded.push_back(rest[k]);
        }
    }
    // Done after decoding, so "/C:/x.bas" and "/C%3A/x.bas" both become "C:/x.bas".
    if (decoded.size() >= 3 && is_drive(std::string_view(decoded).substr(1))) decoded.erase(0, 1);
    return utf16_from_utf8(decoded);
}

std::string uri_of_path(text_view path) {
    const std::string bytes = utf8_from_utf16(path);
    std::string out = "file://";
    if (is_drive(bytes)) out += '/';
    static constexpr char digits[] = "0123456789ABCDEF";
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        // Unsigned, so that bytes above 127 still give digit indexes from 0 to 15.
        const auto c = static_cast<unsigned char>(bytes[k]);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/' || (c == ':' && k == 1 && is_drive(bytes));
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else if (c == '\\') {
            out.push_back('/');
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return out;
}

text document_path(std::string_view uri, text_view unsaved_folder) {
    if (text path = path_of_uri(uri); !path.empty()) return path;
    if (unsaved_folder.empty()) return {};
    const std::size_t last = uri.find_last_of(":/");
    // "untitled:Untitled-1" in "/tmp" gives "/tmp/Untitled-1"; a URI with neither ":" nor "/" is
    // used whole.
    return text(unsaved_folder) + u"/" + utf16_from_utf8(std::string(uri.substr(last == std::string_view::npos ? 0 : last + 1)));
}

}  // namespace zp::lsp
