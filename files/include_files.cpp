// Included files through the source reading rule, confined to the include roots.

#include "files/include_files.h"

#include <algorithm>

#include "files/platform_files.h"
#include "files/source_file.h"

namespace zp {

// Decides which include files a program may read, and reads them. include_roots resolves the
// allowed folders to real paths, and those roots are then handed to include_refusal, which judges
// a path without reading it, and to read_include_file. A read checks the real path against the
// roots, and when the name does not exist as written, searches the folders for one differing only
// in letter case. read_whole_program ties this together by giving expand_includes a reader bound
// to the roots.
static_assert(max_program_characters <= source_byte_limit,
              "a source file decodes to one character a byte: a whole program's file is a source file");

namespace {

// A relative path is joined to current_folder() with no separator added between them, so that
// folder must end in one.
text absolute_path(text_view path) {
    return normalised_path(path_root_length(path) > 0 ? text(path) : current_folder() + text(path));
}

}  // namespace

std::vector<text> include_roots(text_view main_path, const std::vector<text>& more_folders) {
    std::vector<text> roots;
    const std::size_t separator = main_path.find_last_of(u"/\\");
    // "src/main.x" gives "src/"; the separator is kept so that "/main.x" gives "/" and not an
    // empty name. A bare name or "-" gives the current folder.
    const text main_folder = main_path == u"-" || separator == text_view::npos
                                 ? text(u".")
                                 : text(main_path.substr(0, separator + 1));
    if (!main_path.empty()) roots.push_back(real_path(main_folder));
    for (const text& folder : more_folders) roots.push_back(real_path(folder));
    // Folders that real_path could not resolve come back empty and are dropped. If none is left,
    // inside_include_roots refuses every path.
    std::erase(roots, text());
    return roots;
}

bool inside_include_roots(text_view real, const std::vector<text>& roots) {
    for (const text& root : roots)
        if (path_lies_inside(real, root, file_names_ignore_case())) return true;
    return false;
}

text include_refusal(text_view path, const std::vector<text>& roots) {
    // The nearest existing folder on the way up decides for a file not made yet.
    text existing = absolute_path(path), rest;
    text real = real_path(existing);
    // Each round moves the last component from `existing` to `rest`. If only "/src" exists,
    // "/src/new/a.inc" ends with `existing` "/src" and `rest` "/new/a.inc". The walk stops before
    // it would cut into "/" or "C:/".
    while (real.empty()) {
        const std::size_t separator = existing.find_last_of(u"/\\");
        if (separator == text_view::npos || separator == 0 || (separator == 2 && existing[1] == u':')) break;
        rest = existing.substr(separator) + rest;
        existing.resize(separator);
        real = real_path(existing);
    }
    // When no folder on the way up resolves, the absolute path as written is judged instead.
    const text decided = real.empty() ? absolute_path(path) : normalised_path(real + rest);
    return inside_include_roots(decided, roots) ? text() : text(outside_roots_reason);
}

namespace {

bool same_ignoring_case(text_view a, text_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (fold_ascii(a[k]) != fold_ascii(b[k])) return false;
    return true;
}

}  // namespace

// Rebuilds the path one component at a time, with "/" between components. "C:/Inc/A.txt" becomes
// "C:/inc/a.TXT" if the folders hold those entries. An empty path and failure together mean there
// is no other spelling to try.
letter_case_match match_letter_case(text_view path) {
    // The path's root ("/", "//", "C:/") stays as written; it is no folder's entry.
    std::size_t root = 0;
    if (path.size() >= 2 && path[1] == u':') root = 2;
    while (root < path.size() && (path[root] == u'/' || path[root] == u'\\')) ++root;
    text found(path.substr(0, root));
    bool changed = false;
    std::size_t start = root;
    while (start < path.size()) {
        std::size_t end = path.find_first_of(u"/\\", start);
        if (end == text_view::npos) end = path.size();
        const text_view component = path.substr(start, end - start);
        const bool last = end >= path.size();
        start = end + 1;
        if (component.empty()) continue;
        const text folder = found;
        const text written = folder + text(component);
        // A component that exists as written wins, even if other entries differ from it only in
        // case.
        if (component == u"." || component == u".." || path_exists(written)) {
            found = written + (last ? u"" : u"/");
            continue;
        }
        std::vector<text> matches;
        for (text& entry : folder_entry_names(folder))
            if (same_ignoring_case(entry, component)) matches.push_back(std::move(entry));
        if (matches.empty()) return {};
        if (matches.size() > 1) {
            // Sorted so that the message does not depend on the order in which the folder lists
            // its entries.
            std::sort(matches.begin(), matches.end());
            text names;
            for (const text& match : matches) names += (names.empty() ? u"" : u", ") + folder + match;
            return {text(), u"the name matches several files when letter case is ignored: " + names};
        }
        found = folder + matches.front() + (last ? u"" : u"/");
        changed = true;
    }
    if (!changed) return {};
    return {std::move(found), text()};
}

included_file read_include_file(text_view path, const std::vector<text>& roots) {
    if (path.empty()) return included_file{text(), u"the name is empty"};
    included_file file;
    const auto read_from = [&](text_view name) {
        source_reader reader;
        file.failure = read_regular_file_in_chunks(
            name, max_program_characters,
            [&roots, &file](text_view real, text_view identity) {
                // Set before the roots are checked, so a refused file has an identity too, until
                // the end of read_include_file clears it.
                file.identity = text(identity);
                return inside_include_roots(real, roots) ? text() : text(outside_roots_reason);
            },
            [&reader](std::string_view chunk) { reader.feed(chunk); });
        if (file.failure.empty()) file.source = reader.result();
    };
    read_from(path);
    // The devices ignore letter case; so does the search for a name not found as written.
    if (!file.failure.empty() && !path_exists(path)) {
        letter_case_match match = match_letter_case(path);
        if (!match.failure.empty()) file.failure = std::move(match.failure);
        else if (!match.path.empty()) {
            // A second attempt replaces the first failure with its own result, and the found
            // spelling passes the same roots check. The read comes before the move that empties
            // match.path.
            read_from(match.path);
            file.found_path = std::move(match.path);
        }
    }
    // Too large is reported by its flag and not as a failure, so the identity survives the
    // clearing below while the source stays empty.
    if (file.failure == over_size_limit_reason) {
        file.failure = text();
        file.too_large = true;
    }
    if (!file.failure.empty()) file.identity = text();
    return file;
}

include_options whole_program_options(text_view main_path, text_view drive_root) {
    include_options options;
    options.drive_folder = text(drive_root);
    // For "-" there is no file to identify, so main_identity keeps its default.
    if (main_path != u"-") options.main_identity = file_identity(main_path);
    return options;
}

expanded_program read_whole_program(text_view main_path, text_view main_source, const std::vector<text>& roots,
                                    text_view drive_root) {
    return expand_includes(main_path, main_source, [&roots](text_view path) { return read_include_file(path, roots); },
                           whole_program_options(main_path, drive_root));
}

}  // namespace zp
