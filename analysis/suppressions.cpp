// Reading and writing the comments that silence diagnostics.

#include "analysis/suppressions.h"

#include "analysis/diagnostics.h"
#include "analysis/dialect.h"

namespace zp {

namespace {

// The comment mark of the line outside strings; npos when it has none.
std::size_t comment_start(text_view line) {
    for (std::size_t p = 0; p < line.size(); ++p) {
        if (line[p] == comment_mark) return p;
        if (line[p] == string_quote) {
            // Resuming at the closing quote lets the loop's increment step past it, so a comment
            // mark inside a string is never taken for a comment.
            p = closing_quote(line, p);
            // An unclosed string runs to the end of the line, so no comment can follow. Without
            // this break, incrementing npos would wrap to 0 and scan the line forever.
            if (p == text_view::npos) break;
        }
    }
    return text_view::npos;
}

std::size_t end_of_text(text_view line) {
    std::size_t end = line.size();
    while (end > 0 && is_blank(line[end - 1])) --end;
    return end;
}

text indentation(text_view line) {
    std::size_t k = 0;
    while (k < line.size() && is_blank(line[k])) ++k;
    return text(line.substr(0, k));
}

}  // namespace

std::optional<line_suppression> suppression_of_line(text_view line) {
    // A cheap search that spares most lines the string-aware scan. A hit proves little, since the
    // marker may stand in a string or later in a comment, so the checks below still decide.
    if (line.find(suppression_marker) == text_view::npos) return std::nullopt;
    const std::size_t mark = comment_start(line);
    if (mark == text_view::npos) return std::nullopt;
    std::size_t p = mark + 1;
    while (p < line.size() && is_blank(line[p])) ++p;
    if (line.substr(p, suppression_marker.size()) != suppression_marker) return std::nullopt;
    p += suppression_marker.size();
    if (p < line.size() && !is_blank(line[p])) return std::nullopt;  // a longer word
    line_suppression out;
    out.alone = line.substr(0, mark).find_first_not_of(u" \t") == text_view::npos;
    out.end = static_cast<std::uint32_t>(end_of_text(line));
    // The codes: words between commas and blanks.
    bool named = false;
    while (p < line.size()) {
        while (p < line.size() && (is_blank(line[p]) || line[p] == u',')) ++p;
        const std::size_t start = p;
        while (p < line.size() && !is_blank(line[p]) && line[p] != u',') ++p;
        // Only separators were left, as after a trailing comma.
        if (p == start) break;
        // Set even for a word that is no code, so a misspelled code silences nothing instead of
        // falling into the every-code case below.
        named = true;
        // Codes are ASCII; a word with anything else names none.
        std::string name;
        for (char16_t c : line.substr(start, p - start)) name += c < 128 ? static_cast<char>(c) : '\0';
        if (const std::optional<diagnostic_code> code = diagnostic_code_named(name))
            out.codes |= std::uint32_t(1) << static_cast<unsigned>(*code);
    }
    if (!named) out.codes = ~std::uint32_t(0);
    return out;
}

std::uint32_t silenced_codes(text_view line, std::optional<text_view> previous) {
    std::uint32_t codes = 0;
    if (const std::optional<line_suppression> own = suppression_of_line(line)) codes |= own->codes;
    // A suppression that shares the previous line with code applies to that line only, hence the
    // test of `alone`.
    if (previous)
        if (const std::optional<line_suppression> before = suppression_of_line(*previous); before && before->alone)
            codes |= before->codes;
    return codes;
}

suppression_edit suppression_edit_for(text_view line, std::optional<text_view> previous, std::string_view code) {
    const text name(code.begin(), code.end());
    // The order matters: extending a comment that already applies comes before writing a new one.
    if (previous)
        if (const std::optional<line_suppression> before = suppression_of_line(*previous); before && before->alone)
            return {true, before->end, u"," + name};
    if (const std::optional<line_suppression> own = suppression_of_line(line); own && !own->alone)
        return {false, own->end, u"," + name};
    const text comment = u"' " + text(suppression_marker) + u" " + name;
    if (comment_start(line) == text_view::npos) {
        // Inserting before trailing blanks turns "x = 1  " into an edit at offset 5; an empty or
        // blank line gets no leading space.
        const std::size_t end = end_of_text(line);
        return {false, static_cast<std::uint32_t>(end), (end == 0 ? u"" : u" ") + comment};
    }
    // Inserted at offset 0 of the line itself, the newline pushes the code down, and the new
    // comment stands alone above it with the same indentation.
    return {false, 0, indentation(line) + comment + u"\n"};
}

}  // namespace zp
