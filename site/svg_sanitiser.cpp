// A small tokenizer of the SVG that dot writes, keeping what a drawing needs.

#include "site/svg_sanitiser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace zp {

namespace {

// An element not listed here is dropped together with its content, as happens to script, style and
// foreignObject. The size must match the number of names: a larger one would add empty names, and
// a tag without a name would then count as listed.
constexpr std::array<std::string_view, 17> drawing_elements = {
    "svg",  "g",    "title",   "desc", "path",           "polygon",        "polyline", "ellipse", "circle",
    "rect", "line", "text",    "tspan", "a",             "defs",           "linearGradient", "radialGradient"};

// Attributes not listed here are dropped, among them style and event handlers such as onclick.
// Links and namespaces are missing because keeps_attribute decides on them by their value.
constexpr std::array<std::string_view, 34> drawing_attributes = {
    "id",           "class",        "x",           "y",           "x1",          "y1",           "x2",
    "y2",           "cx",           "cy",          "r",           "rx",          "ry",           "width",
    "height",       "viewBox",      "transform",   "points",      "d",           "fill",         "stroke",
    "stroke-width", "stroke-dasharray", "stroke-opacity", "fill-opacity", "opacity", "font-family", "font-size",
    "font-weight",  "font-style",   "text-anchor", "preserveAspectRatio", "offset", "stop-color"};

// An exact comparison that minds upper and lower case, as XML does: "viewBox" is found, "viewbox"
// is not.
template <std::size_t n>
bool listed(const std::array<std::string_view, n>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The colon belongs to the name, so a prefixed tag such as svg:g is read as one name, which the
// list of elements does not hold.
bool is_name_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == ':' || c == '.';
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Zero, surrogates and codes above 0x10FFFF have no valid form here and become the replacement
// character U+FFFD. As an example, 0xE9 takes the two-byte branch and gives C3 A9.
void append_utf8(std::string& out, std::uint32_t code) {
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// The text with the XML entities decoded; an "&" that starts none stays itself.
std::string decoded(std::string_view text) {
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const std::size_t end = text[k] == '&' ? text.find(';', k) : std::string_view::npos;
        // The ";" must come within ten characters of the "&"; otherwise the "&" is taken as plain
        // text. This keeps a lone "&" from swallowing text up to some distant semicolon.
        if (end == std::string_view::npos || end - k > 10) {
            out += text[k];
            continue;
        }
        const std::string_view entity = text.substr(k + 1, end - k - 1);
        std::uint32_t code = 0;
        bool known = true;
        if (entity == "amp") code = '&';
        else if (entity == "lt") code = '<';
        else if (entity == "gt") code = '>';
        else if (entity == "quot") code = '"';
        else if (entity == "apos") code = '\'';
        else if (entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            // "&#;" and "&#x;" have no digits and count as unknown.
            known = !digits.empty();
            for (char c : digits) {
                const int value = c >= '0' && c <= '9'             ? c - '0'
                                  : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                : -1;
                // The cap keeps a long row of digits from overflowing: the value never passes
                // 0x110000, which times 16 still fits in 32 bits, and append_utf8 then turns it
                // into U+FFFD.
                if (value < 0) known = false;
                else code = std::min<std::uint32_t>(code * (hex ? 16 : 10) + std::uint32_t(value), 0x110000);
            }
        } else known = false;
        // Only the "&" is copied and the scan goes on right behind it, so "&nbsp;" comes through
        // unchanged as text and append_escaped later writes it as "&amp;nbsp;".
        if (!known) {
            out += text[k];
            continue;
        }
        append_utf8(out, code);
        // Leaves k on the semicolon, which the loop's own step then passes. What was decoded is
        // not read again, so "&amp;lt;" gives "&lt;" and not "<".
        k = end;
    }
    return out;
}

// Serves both text and attribute values. The values are always written between double quotes, so
// the apostrophe needs no escape.
void append_escaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
}

// A link that stays in the site: a page of the folder or an anchor, no scheme,
// no absolute path, nothing that a browser could read as either.
bool is_site_link(std::string_view link) {
    // Refusing a leading slash also refuses "//host/page", which has no scheme but still leaves
    // the site.
    if (link.empty() || link.front() == '/' || link.front() == '\\') return false;
    // The colon rules out every scheme, and the limit 0x21 takes in the space as well as control
    // characters. The cast matters where char is signed: without it the bytes of UTF-8 letters
    // would be negative and be refused.
    for (char c : link)
        if (c == ':' || c == '\\' || static_cast<unsigned char>(c) < 0x21 || c == 0x7F) return false;
    // Refuses two dots anywhere, even inside a plain file name.
    return link.find("..") == std::string_view::npos;
}

// The attributes a browser reads as style properties, where url(...) fetches.
constexpr std::array<std::string_view, 13> presentation_attributes = {
    "fill",        "stroke",    "stroke-width", "stroke-dasharray", "stroke-opacity", "fill-opacity", "opacity",
    "font-family", "font-size", "font-weight",  "font-style",       "text-anchor",    "stop-color"};

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// True when every function in a style value is url(#id), a reference within
// the drawing (a gradient), with the id in quotes or not. A backslash could
// spell any other function in a CSS escape, so none is kept.
bool only_local_references(std::string_view value) {
    if (value.find('\\') != std::string_view::npos) return false;
    // Looks at each opening bracket in turn; a value without any, such as "red", passes.
    for (std::size_t open = value.find('('); open != std::string_view::npos; open = value.find('(', open + 1)) {
        std::size_t start = open;
        while (start > 0 && (is_ascii_letter(value[start - 1]) || value[start - 1] == '-')) --start;
        std::string function(value.substr(start, open - start));
        // Setting this bit makes letters lower case and leaves the hyphen as it is, so "URL(#a)"
        // is treated like "url(#a)".
        for (char& c : function) c = static_cast<char>(c | 0x20);
        // Refuses "rgb(1,2,3)" too, and a bracket without a name in front of it.
        if (function != "url") return false;
        const std::size_t close = value.find(')', open);
        if (close == std::string_view::npos) return false;
        std::string_view inside = value.substr(open + 1, close - open - 1);
        while (!inside.empty() && is_space(inside.front())) inside.remove_prefix(1);
        while (!inside.empty() && is_space(inside.back())) inside.remove_suffix(1);
        if (inside.size() >= 2 && (inside.front() == '"' || inside.front() == '\'') && inside.back() == inside.front())
            inside = inside.substr(1, inside.size() - 2);
        // A "#" alone names nothing and is refused; anything not starting with "#" would point
        // outside the drawing.
        if (inside.size() < 2 || inside.front() != '#') return false;
        for (char c : inside.substr(1))
            if (!is_name_character(c) || c == ':') return false;
    }
    return true;
}

// Expects the value already decoded. The order of the tests matters: the presentation attributes
// are also in drawing_attributes, so asking that list first would let their values through
// unchecked. A link on any element but "a" reaches the last test and fails there.
bool keeps_attribute(std::string_view element, std::string_view name, std::string_view value) {
    if (name == "xmlns") return value == "http://www.w3.org/2000/svg";
    if (name == "xmlns:xlink") return value == "http://www.w3.org/1999/xlink";
    if (element == "a" && (name == "xlink:href" || name == "href")) return is_site_link(value);
    if (element == "a" && name == "xlink:title") return true;
    if (listed(presentation_attributes, name)) return only_local_references(value);
    return listed(drawing_attributes, name);
}

// The name and attributes are views into the SVG text, which must outlive the tag.
struct tag {
    std::string_view name;
    std::vector<std::pair<std::string_view, std::string_view>> attributes;  // values still escaped
    bool closing = false, self_closing = false;
};

// Reads the tag at `at` ("<" already seen at at - 1); moves `at` past its ">".
tag read_tag(std::string_view svg, std::size_t& at) {
    tag t;
    if (at < svg.size() && svg[at] == '/') t.closing = true, ++at;
    const std::size_t name_start = at;
    while (at < svg.size() && is_name_character(svg[at])) ++at;
    t.name = svg.substr(name_start, at - name_start);
    while (at < svg.size() && svg[at] != '>') {
        // A slash counts as self-closing only when no attribute follows it, since reading an
        // attribute resets the flag.
        if (svg[at] == '/') {
            t.self_closing = true;
            ++at;
            continue;
        }
        if (is_space(svg[at])) {
            ++at;
            continue;
        }
        t.self_closing = false;
        const std::size_t attribute_start = at;
        while (at < svg.size() && !is_space(svg[at]) && svg[at] != '=' && svg[at] != '>' && svg[at] != '/') ++at;
        const std::string_view attribute = svg.substr(attribute_start, at - attribute_start);
        if (attribute.empty()) {
            ++at;  // a stray "=": not an attribute
            continue;
        }
        while (at < svg.size() && is_space(svg[at])) ++at;
        std::string_view value;
        // An attribute without "=" keeps an empty value.
        if (at < svg.size() && svg[at] == '=') {
            ++at;
            while (at < svg.size() && is_space(svg[at])) ++at;
            if (at < svg.size() && (svg[at] == '"' || svg[at] == '\'')) {
                const char quote = svg[at++];
                // A quoted value runs to its closing quote, so a ">" inside it does not end the
                // tag. Without a closing quote it takes the rest of the text.
                const std::size_t end = std::min(svg.find(quote, at), svg.size());
                value = svg.substr(at, end - at);
                at = end + 1;
            } else {
                // A slash belongs to an unquoted value, so a tag ending in "href=x/>" has the
                // value "x/" and is not self-closing.
                const std::size_t value_start = at;
                while (at < svg.size() && !is_space(svg[at]) && svg[at] != '>') ++at;
                value = svg.substr(value_start, at - value_start);
            }
        }
        t.attributes.emplace_back(attribute, value);
    }
    // When the text ends inside the tag, this leaves at beyond the end, so callers must test it
    // against the size before reading on.
    ++at;
    return t;
}

// Moves `at` past the end marker; to the end when there is none.
void skip_past(std::string_view svg, std::size_t& at, std::string_view marker) {
    const std::size_t end = svg.find(marker, at);
    at = end == std::string_view::npos ? svg.size() : end + marker.size();
}

}  // namespace

// Goes through the text once and writes a new drawing from the parts it recognises, instead of
// cutting pieces out of the old one. Text and values are decoded and escaped again, comments and
// declarations left out, and tags checked against the lists.
std::string sanitised_svg(std::string_view svg) {
    std::string out;
    out.reserve(svg.size());
    std::vector<std::string_view> open;  // the kept elements open
    int dropped_depth = 0;               // inside an element dropped with its content
    std::size_t at = 0;
    while (at < svg.size()) {
        if (svg[at] != '<') {
            const std::size_t end = std::min(svg.find('<', at), svg.size());
            // Decoding before escaping keeps an entity from being escaped twice: "&lt;" becomes
            // "<" and then "&lt;" again.
            if (dropped_depth == 0) append_escaped(out, decoded(svg.substr(at, end - at)));
            at = end;
            continue;
        }
        ++at;
        // Comments and CDATA sections must be tested before the general "!" case, which stops at
        // the first ">"; the rest of a comment that contains one would otherwise come out as text.
        if (svg.substr(at).starts_with("!--")) {
            skip_past(svg, at, "-->");
            continue;
        }
        if (svg.substr(at).starts_with("![CDATA[")) {
            skip_past(svg, at, "]]>");
            continue;
        }
        if (at < svg.size() && (svg[at] == '!' || svg[at] == '?')) {
            skip_past(svg, at, ">");
            continue;
        }
        const tag t = read_tag(svg, at);
        if (t.closing) {
            // Inside dropped content each closing tag takes off one level, whatever its name.
            // Outside it, a closing tag is written only if it matches the innermost open element,
            // and is ignored otherwise.
            if (dropped_depth > 0) --dropped_depth;
            else if (!open.empty() && open.back() == t.name) {
                out += "</";
                out += t.name;
                out += '>';
                open.pop_back();
            }
            continue;
        }
        // Inside a dropped element, listed elements are dropped too and add a level, so that their
        // closing tags balance: for a g inside a script the depth goes 1, 2, 1, 0. A self-closing
        // tag has no closing tag to come and adds none.
        if (dropped_depth > 0 || !listed(drawing_elements, t.name)) {
            if (!t.self_closing) ++dropped_depth;
            continue;
        }
        out += '<';
        out += t.name;
        for (const auto& [name, escaped_value] : t.attributes) {
            // The test sees the decoded value, as a browser would, so a colon written as "&#58;"
            // is still found in a link. A refused attribute goes alone; its element stays.
            const std::string value = decoded(escaped_value);
            if (!keeps_attribute(t.name, name, value)) continue;
            out += ' ';
            out += name;
            out += "=\"";
            append_escaped(out, value);
            out += '"';
        }
        out += t.self_closing ? "/>" : ">";
        if (!t.self_closing) open.push_back(t.name);
    }
    // Closes what the text left open, innermost first, so that a drawing cut short still ends with
    // its tags balanced.
    for (auto name = open.rbegin(); name != open.rend(); ++name) {
        out += "</";
        out += *name;
        out += '>';
    }
    return out;
}

}  // namespace zp
