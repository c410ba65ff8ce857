// Report files: the extension rule and the writer that replaces a file only
// once the whole report is in it.

#include "files/report_file.h"

#include "analysis/report_text.h"

#include "files/platform_files.h"
#include "text/utf8_code.h"

namespace zp {

text path_extension(text_view path) {
    for (std::size_t k = path.size(); k-- > 0;) {
        const char16_t c = path[k];
        if (c == u' ' || c == u'/' || c == u'\\') return text();
        if (c != u'.') continue;
        // The test for k == 0 must come first, since it keeps path[k - 1] inside the text.
        if (k == 0 || path[k - 1] == u'/' || path[k - 1] == u'\\') return text();
        text_view after = path.substr(k + 1);
        // Without a quote, find gives npos and substr takes the whole rest.
        return text(after.substr(0, after.find(u'"')));
    }
    return text();
}

text report_file_name(text_view chosen_path) {
    return path_extension(chosen_path).empty() ? text(chosen_path) + u".txt" : text(chosen_path);
}

report_file_writer::~report_file_writer() { abandon(); }

text report_file_writer::open_file(text_view name) {
    // A writer can be used again: this drops an unfinished file and clears the earlier failure and
    // any buffered bytes.
    abandon();
    failure_ = begin_replacement(file_, name);
    // After a failed start the writer stays closed, so append does nothing and commit returns the
    // same reason.
    open_ = failure_.empty();
    return failure_;
}

void report_file_writer::open_standard_output() {
    abandon();
    open_ = standard_output_ = true;
}

void report_file_writer::append(text_view piece) {
    if (!open_ || !failure_.empty() || piece.empty()) return;
    // The last piece ended in the first half of a surrogate pair. It is encoded together with this
    // piece's first unit, because the encoder must see both halves in one call to treat them as
    // one character.
    if (held_high_surrogate_ != 0) {
        const char16_t pair[2] = {held_high_surrogate_, piece.front()};
        held_high_surrogate_ = 0;
        buffer_ += ansi_bytes(text_view(pair, 2));
        piece.remove_prefix(1);
        if (piece.empty()) return;
    }
    // Held back until the next piece brings the second half, or commit finds that none came.
    if (is_high_surrogate(piece.back())) {
        held_high_surrogate_ = piece.back();
        piece.remove_suffix(1);
    }
    buffer_ += ansi_bytes(piece);
    if (buffer_.size() >= output_piece_size) flush_buffer();
}

void report_file_writer::flush_buffer() {
    // After the first failure nothing more is written, so that reason is the one kept.
    if (buffer_.empty() || !failure_.empty()) return;
    failure_ = standard_output_ ? write_standard_output(buffer_) : write_replacement(file_, buffer_);
    buffer_.clear();
}

text report_file_writer::commit() {
    if (!open_) return failure_;
    // No further piece can complete the pair, so the half is encoded alone instead of being lost.
    if (held_high_surrogate_ != 0) buffer_ += ansi_bytes(text_view(&held_high_surrogate_, 1));
    held_high_surrogate_ = 0;
    flush_buffer();
    // Cleared before the file is finished, so the destructor's abandon does not touch a
    // replacement that has already been committed or dropped.
    open_ = false;
    if (standard_output_) {
        standard_output_ = false;
        return failure_;
    }
    if (!failure_.empty()) {
        // A write failed on the way, so the incomplete temporary file must not be renamed over the
        // old report.
        abandon_replacement(file_);
        return failure_;
    }
    return failure_ = commit_replacement(file_);
}

void report_file_writer::abandon() {
    // Only a file still open has a temporary to remove; on an idle or committed writer this merely
    // resets the state.
    if (open_ && !standard_output_) abandon_replacement(file_);
    open_ = standard_output_ = false;
    buffer_.clear();
    held_high_surrogate_ = 0;
    failure_.clear();
}

text write_report_file(text_view name, text_view whole_text) {
    report_file_writer writer;
    // The early return leaves nothing behind, as the writer never opened.
    if (text failure = writer.open_file(name); !failure.empty()) return failure;
    writer.append(whole_text);
    writer.append(u"\r\n");
    return writer.commit();
}

}  // namespace zp
