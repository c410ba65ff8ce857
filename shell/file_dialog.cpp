// The dialog rules that need no window.

#include "shell/file_dialog.h"

namespace zp {

// A default path ending in the separator gives a folder and no name: "/home/u/data/" becomes
// "/home/u/data" and an empty name. With "/a.bas" the whole path becomes the name and is then
// dropped, because it holds a slash.
default_path_parts split_default_path(text_view default_path, char16_t separator) {
    const std::size_t last = default_path.rfind(separator);
    default_path_parts parts;
    if (last == text_view::npos || last == 0) {
        parts.proposed_name = text(default_path);
    } else {
        parts.starting_folder = text(default_path.substr(0, last));
        parts.proposed_name = text(default_path.substr(last + 1));
    }
    if (!allowed_file_name(parts.proposed_name)) parts.proposed_name.clear();
    return parts;
}

bool allowed_file_name(text_view name) {
    if (name.empty()) return false;
    for (char16_t c : name)
        if (c < u' ' || text_view(u"\":*?/\\|<>").find(c) != text_view::npos) return false;
    return true;
}

std::vector<filter_pair> split_filter_text(text_view filter_text) {
    std::vector<filter_pair> pairs;
    // Steps over the odd fields up to the number of separators: "A|a|B|b" has 3, giving pairs at 1
    // and 3, while "A|a|B" has 2, so the lone "B" is never reached.
    for (long long k = 1; k <= count(filter_text, u"|"); k += 2)
        pairs.push_back(filter_pair{field(filter_text, k, u"|"), field(filter_text, k + 1, u"|")});
    return pairs;
}

file_dialog_request dialog_request(dialog_kind kind, text_view title, text_view default_path, text_view filter_text,
                                   char16_t separator) {
    default_path_parts parts = split_default_path(default_path, separator);
    return file_dialog_request{kind, text(title), std::move(parts.starting_folder), std::move(parts.proposed_name),
                               split_filter_text(filter_text)};
}

}  // namespace zp
