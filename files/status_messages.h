// The one-line texts about reading, writing and analysing a program: the
// desktop status line shows them (the report view never carries them), and
// the command writes those about files on standard error.
#pragma once

#include <chrono>
#include <vector>

#include "text/text.h"

namespace zp {

// "Could not read NAME: REASON" for a source that cannot be read.
text source_read_failure_message(text_view name, text_view reason);
// "Could not save NAME: REASON" for a report that cannot be written.
text report_write_failure_message(text_view name, text_view reason);
// "NAME: N lines analysed in T ms" after an analysis; `name` is the file
// name, or the label of what was analysed (dropped text, no file).
text analysis_status_message(text_view name, long long line_count, std::chrono::milliseconds elapsed);
// "NAME: analysing, P %" while a long analysis runs.
text analysis_progress_message(text_view name, int percent);
// "Not saved: NAME is the source of a report shown; it would be overwritten",
// for a Save onto a file the view's reports were made from.
text report_onto_source_message(text_view name);
// "Saved NAME (N lines)" after the report has been written.
text report_saved_message(text_view name, long long line_count);
// "NAME does not look like a program text", for a file whose bytes look binary.
text not_program_text_message(text_view name);

// "Could not read the keyword file NAME: REASON; its words are not used", for
// a keyword file found beside the program that cannot be read.
text keyword_file_skipped_message(text_view name, text_view reason);
// "NAME:LINE: a lone '*' would match every word; it is ignored".
text lone_star_message(text_view name, int line);
// "keywords of NAME" (names joined by ", "), for the status line of an
// analysis that used keyword files.
text keyword_files_used_message(const std::vector<text>& names);

// "Out of memory while analysing NAME" when the analysis ran out of memory.
text out_of_memory_message(text_view name);

// Labels used as the name when no file was read.
inline constexpr char16_t dropped_text_label[] = u"dropped text";
inline constexpr char16_t no_file_label[] = u"no file";

}  // namespace zp
