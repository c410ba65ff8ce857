// The desktop status line's texts about analyses and saved reports.

#include "shell/status_texts.h"

#include "text/visible_controls.h"

namespace zp {

// The name passes through with_visible_controls before it is joined, as names do in the other
// messages here.
text out_of_memory_message(text_view name) { return u"Out of memory while analysing " + with_visible_controls(name); }

// Only a count of exactly 1 takes the singular, so an empty text reads "0 lines"; the elapsed time
// goes in as whole milliseconds.
text analysis_status_message(text_view name, long long line_count, std::chrono::milliseconds elapsed) {
    return with_visible_controls(name) + u": " + decimal_text(line_count) + (line_count == 1 ? u" line" : u" lines") +
           u" analysed in " + decimal_text(elapsed.count()) + u" ms";
}

text files_read_message(std::size_t files_read, const std::vector<text>& not_read) {
    text out = decimal_text(static_cast<std::int64_t>(files_read)) + (files_read == 1 ? u" file read" : u" files read");
    if (not_read.empty()) return out;
    out += u", " + decimal_text(static_cast<std::int64_t>(not_read.size())) + u" not read: ";
    // The entries are finished messages, so they go in as they stand, without
    // with_visible_controls; 3 files read and the messages a and b give "3 files read, 2 not read:
    // a; b".
    for (std::size_t k = 0; k < not_read.size(); ++k) out += (k > 0 ? u"; " : u"") + not_read[k];
    return out;
}

// The percentage is written as given; nothing here holds it within 0 to 100.
text analysis_progress_message(text_view name, int percent) {
    return with_visible_controls(name) + u": analysing, " + decimal_text(percent) + u" %";
}

text report_onto_source_message(text_view name) {
    return u"Not saved: " + with_visible_controls(name) + u" is the source of a report shown; it would be overwritten";
}

text report_saved_message(text_view name, long long line_count) {
    return u"Saved " + with_visible_controls(name) + u" (" + decimal_text(line_count) +
           (line_count == 1 ? u" line)" : u" lines)");
}

// An empty list leaves the bare "keywords of ".
text keyword_files_used_message(const std::vector<text>& names) {
    text out = u"keywords of ";
    for (std::size_t k = 0; k < names.size(); ++k) out += (k > 0 ? u", " : u"") + with_visible_controls(names[k]);
    return out;
}

}  // namespace zp
