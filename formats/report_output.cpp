// The report format: the report writer's pieces encoded for where they go,
// with the list of files read ahead of it for a program of several files.

#include "analysis/report_text.h"
#include "formats/output_formats.h"

namespace zp {
namespace {

// A report piece encoded for where it goes: the ANSI code page for a file,
// UTF-8 otherwise (reports are nearly all ASCII, which needs no conversion).
// The report writer's pieces hold whole lines, so no character is split.
void put_bytes(std::string& bytes, text_view piece, bool ansi) {
    if (ansi) {
        bytes = ansi_bytes(piece);
        return;
    }
    bytes.clear();
    std::size_t k = 0;
    for (; k < piece.size() && piece[k] < 0x80; ++k) bytes.push_back(static_cast<char>(piece[k]));
    if (k < piece.size()) bytes += utf8_bytes(piece.substr(k));
}

}  // namespace

left_out write_report_format(const analysed_program& program, text_view output_path, const byte_sink& out) {
    const bool to_file = !output_path.empty();
    const text_view line_break = to_file ? text_view(u"\r\n") : text_view(u"\n");
    std::string bytes;
    const text_sink write = [&](text_view piece) {
        put_bytes(bytes, piece, to_file);
        out(bytes);
    };
    line_label label;
    if (program.includes != nullptr) {
        text files = u"Main file: " + program.files.front() + text(line_break);
        for (std::size_t k = 1; k < program.files.size(); ++k)
            files += u"File " + decimal_text(std::int64_t(k)) + u": " + program.files[k] + text(line_break);
        write(files);
        const expanded_program& includes = *program.includes;
        label = [&includes](text& reference, int line) { append_line_reference(reference, includes, line); };
    }
    write_report(program.model, line_break, true, write, label, program.threads);
    return {};
}

}  // namespace zp
