// The desktop status line's own texts, about analyses and saved reports
// (the report view never carries them); those about reading and writing
// files come from files/status_messages.h.
#pragma once

#include <chrono>
#include <vector>

#include "files/status_messages.h"
#include "text/text.h"

namespace zp {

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
// "keywords of NAME" (names joined by ", "), for the status line of an
// analysis that used keyword files.
text keyword_files_used_message(const std::vector<text>& names);
// "N files read" for a program read across its #INCLUDE files, then
// ", K not read: " and the messages about the files that could not be
// included, joined by "; ".
text files_read_message(std::size_t files_read, const std::vector<text>& not_read);
// "Out of memory while analysing NAME" when the analysis ran out of memory.
text out_of_memory_message(text_view name);

// Labels used as the name when no file was read.
inline constexpr char16_t dropped_text_label[] = u"dropped text";
inline constexpr char16_t no_file_label[] = u"no file";

}  // namespace zp
