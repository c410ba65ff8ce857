// Included files through the source reading rule, confined to the include roots.

#include "files/include_files.h"

#include "files/platform_files.h"
#include "files/source_file.h"

namespace zp {

static_assert(source_byte_limit == max_program_characters,
              "a source file decodes to one character a byte, so one limit serves both");

namespace {

#ifdef _WIN32
constexpr bool names_ignore_case = true;
#else
constexpr bool names_ignore_case = false;
#endif

// Both kinds of slash count on every platform, and so does a colon in second place, as in "C:\a".
// The size test keeps path[1] in range.
bool is_absolute(text_view path) {
    return (!path.empty() && (path.front() == u'/' || path.front() == u'\\')) || (path.size() >= 2 && path[1] == u':');
}

// The two texts are joined without a separator, so current_folder() has to end in one.
text absolute_path(text_view path) { return normalised_path(is_absolute(path) ? text(path) : current_folder() + text(path)); }

}  // namespace

std::vector<text> include_roots(text_view main_path, const std::vector<text>& more_folders) {
    std::vector<text> roots;
    const std::size_t separator = main_path.find_last_of(u"/\\");
    // "src/main" gives "src/", while "main" and "-" give ".". Keeping the separator makes "/main"
    // give "/" rather than an empty text.
    const text main_folder = main_path == u"-" || separator == text_view::npos
                                 ? text(u".")
                                 : text(main_path.substr(0, separator + 1));
    if (!main_path.empty()) roots.push_back(real_path(main_folder));
    for (const text& folder : more_folders) roots.push_back(real_path(folder));
    // real_path gives the empty text for a folder it cannot resolve; such entries are dropped so
    // that they never serve as a root.
    std::erase(roots, text());
    return roots;
}

// Compares path texts only, so the caller must have resolved `real` first. With no roots, nothing
// is inside.
bool inside_include_roots(text_view real, const std::vector<text>& roots) {
    for (const text& root : roots)
        if (path_lies_inside(real, root, names_ignore_case)) return true;
    return false;
}

text include_refusal(text_view path, const std::vector<text>& roots) {
    // The nearest existing folder on the way up decides for a file not made yet.
    text existing = absolute_path(path), rest;
    text real = real_path(existing);
    // Climbs until a folder exists. If only "/p" exists, "/p/new/a" moves "/a" and then "/new"
    // into `rest`, and "/p" + "/new/a" is judged. The climb stops at "/" or "C:\".
    while (real.empty()) {
        const std::size_t separator = existing.find_last_of(u"/\\");
        if (separator == text_view::npos || separator == 0 || (separator == 2 && existing[1] == u':')) break;
        // The tail must be saved before resize cuts it off; it keeps its leading separator, so it
        // can be appended to the real path directly.
        rest = existing.substr(separator) + rest;
        existing.resize(separator);
        real = real_path(existing);
    }
    const text decided = real.empty() ? absolute_path(path) : normalised_path(real + rest);
    return inside_include_roots(decided, roots) ? text() : text(outside_roots_reason);
}

included_file read_include_file(text_view path, const std::vector<text>& roots) {
    if (path.empty()) return included_file{text(), u"the name is empty"};
    source_reader reader;
    const text failure = read_regular_file_in_chunks(
        path,
        [&roots](text_view real) { return inside_include_roots(real, roots) ? text() : text(outside_roots_reason); },
        [&reader](std::string_view chunk) { reader.feed(chunk); });
    // Text read before a failure is discarded: the result holds either the whole file or a reason.
    if (!failure.empty()) return included_file{text(), failure};
    return included_file{reader.result(), text()};
}

expanded_program read_whole_program(text_view main_path, text_view main_source, const std::vector<text>& roots) {
    return expand_includes(main_path, main_source, [&roots](text_view path) { return read_include_file(path, roots); });
}

}  // namespace zp
