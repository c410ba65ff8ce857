// Bytes as a set of files (split at 0x01 bytes: the main file, then f1.inc,
// f2.inc, ...) whose #INCLUDE lines name each other, expanded into a whole
// program: every expanded line is the line its origin names, no file is
// expanded twice, the problems
// name real directives, and the JSON of the program parses.

#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "formats/output_formats.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace zp;
using fuzz::require;

// Line `line` (1-based) of a file: its text before the LF, CRs kept.
text_view line_of(text_view file, int line) {
    std::size_t start = 0;
    for (int k = 1; k < line; ++k) {
        start = file.find(u'\n', start);
        if (start == text_view::npos) return {};
        ++start;
    }
    // On a last line without LF, find gives npos; npos - start still covers all that is left, so
    // substr stops at the end of the file.
    return file.substr(start, file.find(u'\n', start) - start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const keyword_list keywords = build_keyword_list();
    std::vector<text> files;
    std::string_view bytes = fuzz::bytes_of(data, size);
    // At most eight pieces are cut here and the rest becomes one more file, so there are one to
    // nine files. Any 0x01 bytes beyond the eighth stay inside the last file.
    for (std::size_t cut; files.size() < 8 && (cut = bytes.find('\x01')) != std::string_view::npos;
         bytes.remove_prefix(cut + 1))
        files.push_back(text_from_bytes(bytes.substr(0, cut), -1, text_encoding::ansi));
    files.push_back(text_from_bytes(bytes, -1, text_encoding::ansi));

    // names runs parallel to files: names[k] is the path under which files[k] can be included.
    // Three files give main.bas, f1.inc and f2.inc.
    std::vector<text> names{u"main.bas"};
    for (std::size_t k = 1; k < files.size(); ++k) names.push_back(u"f" + decimal_text(std::int64_t(k)) + u".inc");
    // A path must equal a name exactly, letter case included; any other path gets the error text,
    // which exercises the failing includes too.
    const include_reader reader = [&](text_view path) {
        for (std::size_t k = 0; k < names.size(); ++k)
            if (path == names[k]) return included_file{files[k], text()};
        return included_file{text(), u"No such file or directory"};
    };
    const expanded_program program = expand_includes(u"main.bas", files[0], reader);

    // Reorders the file texts to follow program.files, because origins and problems give their
    // file as an index into that list.
    std::vector<text_view> texts;
    for (const text& path : program.files) {
        std::size_t k = 0;
        while (k < names.size() && names[k] != path) ++k;
        require(k < names.size(), "every file listed was one of the files read");
        texts.push_back(files[k]);
    }
    std::set<std::pair<int, int>> expanded_lines;
    std::size_t start = 0;
    for (const line_origin& origin : program.origins) {
        require(expanded_lines.emplace(origin.file, origin.line).second, "each file is expanded once");
        const std::size_t end = program.source.find(u'\n', start);
        require(end != text::npos, "every expanded line ends in LF");
        require(origin.file >= 0 && std::size_t(origin.file) < texts.size() && origin.line >= 1, "origins are real");
        const text_view expanded = text_view(program.source).substr(start, end - start);
        require(expanded == line_of(texts[std::size_t(origin.file)], origin.line),
                "an expanded line is the line its origin names");
        start = end + 1;
    }
    // Each origin used up one LF-ended line, so anything left over here would be text without an
    // origin.
    require(start == program.source.size(), "every line of the expanded text has its origin");
    for (const include_problem& problem : program.problems) {
        // The cast turns a negative index into a huge one, so this one comparison checks both ends
        // of the range.
        require(std::size_t(problem.file) < texts.size(), "a problem names a file read");
        const text_view line = line_of(texts[std::size_t(problem.file)], problem.line);
        // line_of keeps the CRs, so they are dropped before the line is tested as a directive.
        text clean;
        for (char16_t c : line)
            if (c != u'\r') clean += c;
        require(include_directive_name(clean).has_value(), "a problem names a directive line");
    }

    const xref_model model = analyse_program(program.source, keywords);
    std::string json;
    write_json_format(analysed_program{model, program.files, &program}, {}, [&json](std::string_view piece) {
        json += piece;
    });
    require(nlohmann::json::accept(json), "the JSON of the program parses");
    return 0;
}
