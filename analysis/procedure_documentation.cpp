// The documentation comments of procedures, read from the lines' lexemes.

#include "analysis/procedure_documentation.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "analysis/dialect.h"
#include "analysis/line_lexemes.h"
#include "analysis/suppressions.h"

namespace zp {

namespace {

// The comment's text after its marks, trailing blanks left out.
text_view comment_text(text_view line, const lexeme& comment) {
    text_view body = line.substr(comment.start, comment.length);
    if (body.front() == comment_mark) {
        while (!body.empty() && body.front() == comment_mark) body.remove_prefix(1);
    } else {
        // The bound keeps the removal within a comment shorter than the comment word.
        body.remove_prefix(std::min(body.size(), comment_word.size()));
    }
    while (!body.empty() && (is_blank(body.back()) || body.back() == u'\r')) body.remove_suffix(1);
    return body;
}

// The comment of a line that holds nothing else; nothing for any other line.
std::optional<text_view> lone_comment(text_view line, const keyword_list& keywords) {
    const std::vector<lexeme> pieces = line_lexemes(line, keywords);
    if (pieces.size() != 1 || pieces.front().kind != lexeme_kind::comment) return std::nullopt;
    return comment_text(line, pieces.front());
}

bool silences(text_view line) { return suppression_of_line(line).has_value(); }

}  // namespace

text procedure_documentation(std::span<const text_view> lines, const procedure_entry& procedure, const keyword_list& keywords,
                             std::span<const line_origin> origins) {
    const int header = procedure.header_line;
    if (header < 1 || static_cast<std::size_t>(header) > lines.size()) return {};
    const auto same_file = [&](int line) {
        if (origins.size() < lines.size()) return true;
        const line_origin& own = origins[header - 1];
        const line_origin& there = origins[line - 1];
        return there.file == own.file && there.line == own.line - (header - line);
    };
    std::vector<text_view> found;
    // Walks upwards, so the comments are gathered last to first. A blank line yields no comment
    // and ends the walk, while a silencing comment is only skipped and the walk goes on above it.
    for (int line = header - 1; line >= 1 && same_file(line); --line) {
        const text_view written = lines[line - 1];
        const std::optional<text_view> comment = lone_comment(written, keywords);
        if (!comment) break;
        if (!silences(written)) found.push_back(*comment);
    }
    std::reverse(found.begin(), found.end());
    const text_view header_text = lines[header - 1];
    const std::vector<lexeme> pieces = line_lexemes(header_text, keywords);
    if (!pieces.empty() && pieces.back().kind == lexeme_kind::comment && !silences(header_text))
        found.push_back(comment_text(header_text, pieces.back()));

    while (!found.empty() && found.back().empty()) found.pop_back();
    // With nothing found, `first` is the end and the erase does nothing.
    const auto first = std::find_if(found.begin(), found.end(), [](text_view l) { return !l.empty(); });
    found.erase(found.begin(), first);
    // The smallest indent of the non-empty lines: indents of 2 and 3 give 2, leaving the second
    // line one blank. It stays npos only when `found` is empty, so the substr below never starts
    // past a line's end.
    std::size_t shared = text_view::npos;
    for (text_view l : found)
        if (!l.empty()) shared = std::min(shared, std::min(l.size(), l.find_first_not_of(u" \t")));
    text out;
    for (std::size_t k = 0; k < found.size(); ++k) {
        // Empty lines between comments survive as empty lines of the result.
        if (k) out += u'\n';
        if (!found[k].empty()) out += found[k].substr(shared);
    }
    return out;
}

}  // namespace zp
