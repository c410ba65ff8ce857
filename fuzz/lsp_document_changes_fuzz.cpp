// Edits of an open document in any position encoding: a change with a valid
// range replaces exactly its piece, any other leaves the text alone, and the
// line index always agrees with the text.

#include "fuzz/fuzz_support.h"
#include "lsp/document_text.h"

namespace {

using namespace zp;
using fuzz::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytes_of(data, size);
    if (bytes.empty()) return 0;
    const auto encoding = static_cast<lsp::position_encoding>(static_cast<unsigned char>(bytes[0]) % 3);
    // Each change: four bytes of position (signed, small), one of length, then that many UTF-16 units.
    lsp::document_text document = lsp::make_document_text(u"");
    for (std::size_t at = 1; at + 5 <= bytes.size();) {
        auto number = [&](std::size_t k) { return static_cast<long long>(static_cast<signed char>(bytes[at + k])) / 4; };
        const lsp::text_range range{{number(0), number(1)}, {number(2), number(3)}};
        const std::size_t units = static_cast<unsigned char>(bytes[at + 4]) % 16;
        at += 5;
        const text piece = fuzz::units_of(bytes.substr(at, std::min(units * 2, bytes.size() - at)));
        at += units * 2;

        const text before = *document.content;
        const std::optional<std::size_t> start = lsp::offset_of(document, range.start, encoding);
        const std::optional<std::size_t> end = lsp::offset_of(document, range.end, encoding);
        const bool applied = lsp::apply_change(document, range, piece, encoding);
        require(applied == (start && end && *start <= *end), "a change applies exactly when its range is valid");
        if (applied)
            require(*document.content == before.substr(0, *start) + piece + before.substr(*end), "the change replaces its range");
        else
            require(*document.content == before, "a refused change leaves the text alone");
        require(document.line_starts == lsp::make_document_text(*document.content).line_starts, "the line index agrees with the text");
        for (int line = 0; line < lsp::line_count(document); ++line)
            require(lsp::is_inside(document, {line, lsp::encoded_length(lsp::line_text(document, line), encoding)}, encoding),
                    "every line's end lies inside the document");
    }
    return 0;
}
