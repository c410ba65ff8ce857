// The report format: the report writer's pieces encoded for where they go,
// with the list of files read ahead of it for a program of several files.

#include <algorithm>

#include "analysis/report_text.h"
#include "formats/output_formats.h"

namespace zp {
namespace {

// A report piece encoded for where it goes: the ANSI code page for a file,
// UTF-8 otherwise (reports are nearly all ASCII, which needs no conversion),
// appended to `bytes`. The report writer's pieces hold whole lines, so no
// character is split.
void put_bytes(std::string& bytes, text_view piece, bool ansi) {
    if (ansi) {
        bytes += ansi_bytes(piece);
        return;
    }
    std::size_t ascii = 0;
    while (ascii < piece.size() && piece[ascii] < 0x80) ++ascii;
    const std::size_t start = bytes.size();
    bytes.resize(start + ascii);
    std::copy(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(ascii), bytes.begin() + static_cast<std::ptrdiff_t>(start));
    if (ascii < piece.size()) bytes += utf8_bytes(piece.substr(ascii));
}

}  // namespace

format_outcome write_report_format(const analysed_program& program, text_view output_path, const byte_sink& out) {
    const bool to_file = !output_path.empty();
    const text_view line_break = to_file ? text_view(u"\r\n") : text_view(u"\n");
    const piece_encoder encode = [to_file](text_view piece, std::string& bytes) { put_bytes(bytes, piece, to_file); };
    line_label label;
    if (program.includes != nullptr) {
        std::string bytes;
        encode(files_read_heading(*program.includes, line_break), bytes);
        out(bytes);
        const expanded_program& includes = *program.includes;
        label = [&includes](text& reference, int line) { append_line_reference(reference, includes, line); };
    }
    write_encoded_report(program.model, line_break, true, encode, out, label, program.threads);
    return {};
}

}  // namespace zp
