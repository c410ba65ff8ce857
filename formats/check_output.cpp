// The check format: the program's diagnostics, one line each, as compilers
// print them, so that a CI job or an editor's error list reads them.

#include "files/native_name.h"
#include "formats/located_diagnostics.h"
#include "formats/output_formats.h"
#include "formats/visible_text.h"
#include "text/utf8_code.h"
#include "text/visible_controls.h"

namespace zp {

namespace {

// "1 error", "2 errors".
void append_count(std::string& to, long long count, std::string_view noun) {
    append_number(to, count);
    to += ' ';
    to += noun;
    if (count != 1) to += 's';
}

}  // namespace

format_outcome write_check_format(const analysed_program& program, text_view, const byte_sink& out) {
    std::vector<std::string> file_names;
    // A line feed or an escape sequence in a file name or an #INCLUDE text must not forge a line.
    for (const text& file : program.files) file_names.push_back(name_bytes(with_visible_controls(file)));
    long long errors = 0, warnings = 0, notes = 0;
    std::string bytes;
    for (const located_diagnostic& located : located_diagnostics_of(program)) {
        const diagnostic& d = located.found;
        const diagnostic_severity shown = d.severity == diagnostic_severity::hint ? diagnostic_severity::note : d.severity;
        bytes += file_names[std::size_t(located.at.origin.file)];
        bytes += ':';
        append_number(bytes, located.at.origin.line);
        bytes += ':';
        append_number(bytes, located.at.column);
        bytes += ": ";
        bytes += severity_name(shown);
        bytes += ": ";
        bytes += utf8_bytes(with_visible_controls(d.message));
        bytes += " [";
        bytes += diagnostic_code_name(d.code);
        bytes += "]\n";
        ++(shown == diagnostic_severity::error ? errors : shown == diagnostic_severity::warning ? warnings : notes);
        if (bytes.size() >= output_piece_size) {
            out(bytes);
            bytes.clear();
        }
    }
    out(bytes);
    std::string summary;
    if (errors + warnings + notes > 0) {
        append_count(summary, errors, "error");
        summary += ", ";
        append_count(summary, warnings, "warning");
        summary += ", ";
        append_count(summary, notes, "note");
    }
    return {{}, errors + warnings > 0, std::move(summary)};
}

}  // namespace zp
