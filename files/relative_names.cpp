// Relative file names.

#include "files/relative_names.h"

#include <vector>

namespace zp {

namespace {

// The non-empty parts of a path between its slashes.
std::vector<text_view> path_parts(text_view path) {
    std::vector<text_view> parts;
    std::size_t start = 0;
    // A path that ends in a slash brings `start` to path.size(); the search then finds nothing and
    // the loop ends without adding an empty part.
    while (start <= path.size()) {
        const std::size_t slash = path.find(u'/', start);
        const std::size_t end = slash == text_view::npos ? path.size() : slash;
        if (end > start) parts.push_back(path.substr(start, end - start));
        if (slash == text_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

bool is_drive(text_view part) { return part.size() == 2 && part[1] == u':'; }

}  // namespace

text relative_file_name(text_view file, text_view main) {
    const std::size_t slash = main.rfind(u'/');
    // The main file's own name is cut off; without a slash the base is empty and nothing has to be
    // climbed.
    const std::vector<text_view> base = path_parts(slash == text_view::npos ? text_view() : main.substr(0, slash));
    const std::vector<text_view> target = path_parts(file);
    if (target.empty()) return text(file);
    // Only the first parts can be drives. One drive against a different first part has no relative
    // path between them.
    if (!base.empty() && (is_drive(base.front()) || is_drive(target.front())) && base.front() != target.front())
        return text(file);
    // The last part of `target`, the file's name, is never counted as common, so the result cannot
    // become empty. For main "p/src/m.bas" and file "p/lib/a.bas", one part is common and the
    // result is "../lib/a.bas".
    std::size_t common = 0;
    while (common < base.size() && common + 1 < target.size() && base[common] == target[common]) ++common;
    text out;
    for (std::size_t k = common; k < base.size(); ++k) {
        // Above a folder named "..", the way back down is not known.
        if (base[k] == u"..") return text(file);
        out += u"../";
    }
    for (std::size_t k = common; k < target.size(); ++k) {
        if (k > common) out += u'/';
        out += target[k];
    }
    return out;
}

}  // namespace zp
