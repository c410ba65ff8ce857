// The check format: the program's diagnostics, one line each, as compilers
// print them, so that a CI job or an editor's error list reads them.

#include "analysis/source_lines.h"
#include "files/native_name.h"
#include "formats/output_formats.h"
#include "formats/visible_text.h"
#include "text/utf8_code.h"

namespace zp {

namespace {

// The characters of `units`, a pair of surrogates counted once.
std::size_t character_count(text_view units) {
    std::size_t count = 0;
    for_each_code_point(units, [&](const code_point_step&) { ++count; });
    return count;
}

// The program's diagnostics, `lines` its source lines.
std::vector<diagnostic> diagnostics_of_lines(const analysed_program& program, std::span<const text_view> lines) {
    return program_diagnostics(program.model, build_packed_symbols(program.model, lines, program.threads), lines, program.includes,
                               program.severities, program.threads);
}

// "1 error", "2 errors".
void append_count(std::string& to, long long count, std::string_view noun) {
    append_number(to, count);
    to += ' ';
    to += noun;
    if (count != 1) to += 's';
}

}  // namespace

std::vector<diagnostic> diagnostics_of(const analysed_program& program) {
    text storage;
    return diagnostics_of_lines(program, source_lines(program.source, storage));
}

format_outcome write_check_format(const analysed_program& program, text_view, const byte_sink& out) {
    text storage;
    const std::vector<text_view> lines = source_lines(program.source, storage);
    const std::vector<diagnostic> diagnostics = diagnostics_of_lines(program, lines);
    std::vector<std::string> file_names;
    for (const text& file : program.files) file_names.push_back(name_bytes(file));
    long long errors = 0, warnings = 0, notes = 0;
    std::string bytes;
    for (const diagnostic& d : diagnostics) {
        const line_origin place = place_of_line(program, d.at.line);
        const text_view line = d.at.line >= 1 && d.at.line <= static_cast<int>(lines.size()) ? lines[d.at.line - 1] : text_view();
        const std::size_t column = character_count(line.substr(0, std::min(line.size(), std::size_t(d.at.column - 1)))) + 1;
        const diagnostic_severity shown = d.severity == diagnostic_severity::hint ? diagnostic_severity::note : d.severity;
        bytes += file_names[std::size_t(place.file)];
        bytes += ':';
        append_number(bytes, place.line);
        bytes += ':';
        append_number(bytes, static_cast<long long>(column));
        bytes += ": ";
        bytes += severity_name(shown);
        bytes += ": ";
        bytes += utf8_bytes(d.message);
        bytes += " [";
        bytes += diagnostic_code_name(d.code);
        bytes += "]\n";
        ++(shown == diagnostic_severity::error ? errors : shown == diagnostic_severity::warning ? warnings : notes);
        if (bytes.size() >= (1 << 16)) {
            out(bytes);
            bytes.clear();
        }
    }
    out(bytes);
    std::string summary;
    if (!diagnostics.empty()) {
        append_count(summary, errors, "error");
        summary += ", ";
        append_count(summary, warnings, "warning");
        summary += ", ";
        append_count(summary, notes, "note");
    }
    return {{}, errors + warnings > 0, std::move(summary)};
}

}  // namespace zp
