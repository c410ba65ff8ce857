// The report format: the report writer's pieces encoded for where they go,
// with the list of files read ahead of it for a program of several files.

#include "analysis/report_text.h"
#include "cli/output_formats.h"

namespace zp {

void write_report_format(const analysed_program& program, text_view output_path, const byte_sink& out) {
    const bool to_file = !output_path.empty();
    const text_view line_break = to_file ? text_view(u"\r\n") : text_view(u"\n");
    const text_sink write = [&](text_view piece) {
        if (to_file) {
            out(ansi_bytes(piece));
            return;
        }
        std::string bytes = utf8_bytes(piece);
        bytes.pop_back();
        out(bytes);
    };
    if (program.includes == nullptr) {
        write_report(program.model, line_break, true, write);
        return;
    }
    text files = u"Main file: " + program.files.front() + text(line_break);
    for (std::size_t k = 1; k < program.files.size(); ++k)
        files += u"File " + decimal_text(std::int64_t(k)) + u": " + program.files[k] + text(line_break);
    write(files);
    const expanded_program& includes = *program.includes;
    write_report(program.model, line_break, true, write,
                 [&includes](text& label, int line) { append_line_reference(label, includes, line); });
}

}  // namespace zp
