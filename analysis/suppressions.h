// Comments that silence diagnostics: "' zarnetplus-ignore CODE[,CODE...]"
// at the end of a line silences those codes on that line; alone on its line,
// on the next line; without codes, every code.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "text/text.h"

namespace zp {

inline constexpr text_view suppression_marker = u"zarnetplus-ignore";

// What a line's comment silences: bit k stands for diagnostic code k.
struct line_suppression {
    std::uint32_t codes = 0;
    bool alone = false;     // the comment is all the line holds
    std::uint32_t end = 0;  // where the comment's text ends, blanks after it left out
};

// The suppression of a line whose comment begins with the marker; nothing
// for any other line. Names that are no code silence nothing.
std::optional<line_suppression> suppression_of_line(text_view line);

// The codes silenced on a line, given the line before it in the same file
// (nothing for a file's first line).
std::uint32_t silenced_codes(text_view line, std::optional<text_view> previous);

// An edit that silences one code on a line: the text to insert, and where.
struct suppression_edit {
    bool on_previous_line;  // into the comment of the line before, which stands alone
    std::uint32_t at;       // the place in that line
    text inserted;
};
// Adds the code to a suppression that already stands there, else writes one
// at the end of the line, else (the line has another comment) on a line of
// its own before it.
suppression_edit suppression_edit_for(text_view line, std::optional<text_view> previous, std::string_view code);

}  // namespace zp
