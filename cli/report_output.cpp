// The report format: the report writer's pieces encoded for where they go,
// with the list of files read ahead of it for a program of several files.

#include "analysis/report_text.h"
#include "cli/output_formats.h"

namespace zp {
namespace {

// UTF-8 of a report piece into `out`; reports are nearly all ASCII, which
// needs no conversion.
void put_utf8(std::string& out, text_view piece) {
    out.clear();
    std::size_t k = 0;
    for (; k < piece.size() && piece[k] < 0x80; ++k) out.push_back(static_cast<char>(piece[k]));
    if (k < piece.size()) {
        std::string rest = utf8_bytes(piece.substr(k));
        rest.pop_back();
        out += rest;
    }
}

}  // namespace

void write_report_format(const analysed_program& program, text_view output_path, const byte_sink& out) {
    const bool to_file = !output_path.empty();
    const text_view line_break = to_file ? text_view(u"\r\n") : text_view(u"\n");
    std::string bytes;
    const text_sink write = [&](text_view piece) {
        if (to_file) bytes = ansi_bytes(piece);
        else put_utf8(bytes, piece);
        out(bytes);
    };
    if (program.includes == nullptr) {
        write_report(program.model, line_break, true, write, {}, program.threads);
        return;
    }
    text files = u"Main file: " + program.files.front() + text(line_break);
    for (std::size_t k = 1; k < program.files.size(); ++k)
        files += u"File " + decimal_text(std::int64_t(k)) + u": " + program.files[k] + text(line_break);
    write(files);
    const expanded_program& includes = *program.includes;
    write_report(
        program.model, line_break, true, write,
        [&includes](text& label, int line) { append_line_reference(label, includes, line); }, program.threads);
}

}  // namespace zp
