// The status line's texts.

#include "files/status_messages.h"

namespace zp {

text source_read_failure_message(text_view name, text_view reason) {
    return u"Could not read " + text(name) + u": " + text(reason);
}

text out_of_memory_message(text_view name) { return u"Out of memory while analysing " + text(name); }

text report_write_failure_message(text_view name, text_view reason) {
    return u"Could not save " + text(name) + u": " + text(reason);
}

text analysis_status_message(text_view name, long long line_count, std::chrono::milliseconds elapsed) {
    return text(name) + u": " + decimal_text(line_count) + (line_count == 1 ? u" line" : u" lines") +
           u" analysed in " + decimal_text(elapsed.count()) + u" ms";
}

text analysis_progress_message(text_view name, int percent) {
    return text(name) + u": analysing, " + decimal_text(percent) + u" %";
}

text report_onto_source_message(text_view name) {
    return u"Not saved: " + text(name) + u" is the source of a report shown; it would be overwritten";
}

text report_saved_message(text_view name, long long line_count) {
    return u"Saved " + text(name) + u" (" + decimal_text(line_count) + (line_count == 1 ? u" line)" : u" lines)");
}

text not_program_text_message(text_view name) { return text(name) + u" does not look like a program text"; }

text keyword_file_skipped_message(text_view name, text_view reason) {
    return u"Could not read the keyword file " + text(name) + u": " + text(reason) + u"; its words are not used";
}

text lone_star_message(text_view name, int line) {
    return text(name) + u":" + decimal_text(line) + u": a lone '*' would match every word; it is ignored";
}

text keyword_files_used_message(const std::vector<text>& names) {
    text out = u"keywords of ";
    for (std::size_t k = 0; k < names.size(); ++k) out += (k > 0 ? u", " : u"") + names[k];
    return out;
}

}  // namespace zp
