// Report files: the extension rule and the bytes written in one piece.

#include "shell/report_file.h"

#include "shell/platform_files.h"

namespace zp {

// Turns the report text into file bytes and gives the chosen path a name with an extension before
// writing. path_extension scans backwards, and its empty result makes report_file_name append
// ".txt".
std::string report_file_bytes(text_view whole_text) { return ansi_bytes(whole_text) + "\r\n"; }

text path_extension(text_view path) {
    for (std::size_t k = path.size(); k-- > 0;) {
        const char16_t c = path[k];
        if (c == u' ' || c == u'/' || c == u'\\') return text();
        if (c != u'.') continue;
        if (k == 0 || path[k - 1] == u'/' || path[k - 1] == u'\\') return text();
        text_view after = path.substr(k + 1);
        // Without a double quote find gives npos and substr keeps everything, so both a.txt and
        // a.txt" give txt.
        return text(after.substr(0, after.find(u'"')));
    }
    return text();
}

text report_file_name(text_view chosen_path) {
    return path_extension(chosen_path).empty() ? text(chosen_path) + u".txt" : text(chosen_path);
}

text write_report_file(text_view name, text_view whole_text) {
    return write_whole_file(name, report_file_bytes(whole_text));
}

}  // namespace zp
