// Naming the lines of a program of several files.

#include "lsp/file_names.h"

#include <vector>

#include "lsp/unicode_text.h"

namespace zp::lsp {

namespace {

// Names a line of the expanded program by the file it came from. line_name maps the line to its
// origin and, when there are several files, puts the path relative to the main file before the
// number. relative_file_name compares the folder parts that folders_of cuts out, which leave out
// whatever follows the last slash.
std::vector<text_view> folders_of(text_view path) {
    std::vector<text_view> parts;
    for (std::size_t start = 0, slash; (slash = path.find(u'/', start)) != text_view::npos; start = slash + 1)
        parts.push_back(path.substr(start, slash - start));
    return parts;
}

}  // namespace

text relative_file_name(text_view main, text_view file) {
    const std::vector<text_view> from = folders_of(main), to = folders_of(file);
    std::size_t common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
    // Paths with nothing in common (another drive) stay whole.
    if (common == 0 && !from.empty()) return text(file);
    // Each folder left in `from` is one step up: from "/p/src/main.inc" to "/p/lib/x.inc" the
    // empty root part and "p" are shared, giving "../lib/x.inc".
    text out;
    for (std::size_t k = common; k < from.size(); ++k) out += u"../";
    for (std::size_t k = common; k < to.size(); ++k) out += text(to[k]) + u"/";
    const std::size_t slash = file.rfind(u'/');
    out += file.substr(slash == text_view::npos ? 0 : slash + 1);
    return out;
}

std::string line_name(const program_snapshot& program, int line) {
    const line_origin origin = origin_of_line(program.program, line);
    const std::string number = std::to_string(origin.line);
    if (program.program.files.size() <= 1) return number;
    // The first file is taken as the main one, so its own lines carry just its file name.
    const std::vector<text>& files = program.program.files;
    return utf8_from_utf16(relative_file_name(files[0], files[static_cast<std::size_t>(origin.file)])) + ":" + number;
}

}  // namespace zp::lsp
