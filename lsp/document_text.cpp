// Documents and their incremental edits.

#include "lsp/document_text.h"

#include <algorithm>

#include "analysis/dialect.h"

namespace zp::lsp {

namespace {

// Ctrl-Z, the padding of older editors, counts as a space, so that the
// positions stay the editor's (and "End CSub" before it still ends its block).
void blank_padding(text& content, std::size_t from) {
    std::replace(content.begin() + static_cast<std::ptrdiff_t>(from), content.end(), end_of_file_mark, u' ');
}

std::vector<std::size_t> starts_of_lines(const text& content) {
    std::vector<std::size_t> starts{0};
    for (std::size_t k = content.find(u'\n'); k != text::npos; k = content.find(u'\n', k + 1)) starts.push_back(k + 1);
    return starts;
}

}  // namespace

document_text make_document_text(text content) {
    blank_padding(content, 0);
    document_text document;
    document.line_starts = starts_of_lines(content);
    document.content = std::make_shared<const text>(std::move(content));
    return document;
}

int line_count(const document_text& document) { return static_cast<int>(document.line_starts.size()); }

text_view line_text(const document_text& document, long long line) {
    if (line < 0 || line >= line_count(document)) return {};
    const text& content = *document.content;
    const std::size_t start = document.line_starts[line];
    std::size_t end = line + 1 < line_count(document) ? document.line_starts[line + 1] - 1 : content.size();
    if (end > start && content[end - 1] == u'\r' && end < content.size()) --end;
    return text_view(content).substr(start, end - start);
}

std::optional<std::size_t> offset_of(const document_text& document, text_position position, position_encoding encoding) {
    if (position.line < 0 || position.character < 0) return std::nullopt;
    if (position.line == line_count(document)) return document.content->size();
    if (position.line > line_count(document)) return std::nullopt;
    const text_view line = line_text(document, position.line);
    return document.line_starts[position.line] + utf16_offset(line, position.character, encoding);
}

bool is_inside(const document_text& document, text_position position, position_encoding encoding) {
    if (position.line < 0 || position.character < 0 || position.line >= line_count(document)) return false;
    return position.character <= encoded_length(line_text(document, position.line), encoding);
}

bool apply_change(document_text& document, const std::optional<text_range>& range, text_view new_text,
                  position_encoding encoding) {
    if (!range) {
        document = make_document_text(text(new_text));
        return true;
    }
    const std::optional<std::size_t> start = offset_of(document, range->start, encoding);
    const std::optional<std::size_t> end = offset_of(document, range->end, encoding);
    // Both offsets are checked before anything is changed, so a refused edit leaves the document
    // whole.
    if (!start || !end || *start > *end) return false;
    const text& old = *document.content;
    text changed;
    changed.reserve(old.size() - (*end - *start) + new_text.size());
    changed.append(old, 0, *start).append(new_text);
    // Has to run between the two appends: at this moment only the new text lies after `start`, and
    // the old text was blanked when it came in.
    blank_padding(changed, *start);
    changed.append(old, *end, text::npos);
    // Only the lines from the change on move.
    const long long first_line = std::min<long long>(range->start.line, line_count(document) - 1);
    // The start of the changed line itself stays valid, as nothing before the change moves; the
    // search goes on from there. With "ab\ncd\nef" and starts 0, 3, 6, replacing offsets 4 to 6 by
    // "x" keeps 0 and 3 and finds no further line feed in "ab\ncxef".
    std::vector<std::size_t> starts(document.line_starts.begin(), document.line_starts.begin() + first_line + 1);
    for (std::size_t k = changed.find(u'\n', starts.back()); k != text::npos; k = changed.find(u'\n', k + 1))
        starts.push_back(k + 1);
    // `old` refers to the content replaced here, so it must not be used after this line. The
    // earlier text is not altered, and others who share it keep it as it was.
    document.content = std::make_shared<const text>(std::move(changed));
    document.line_starts = std::move(starts);
    return true;
}

}  // namespace zp::lsp
