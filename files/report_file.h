// Report files: the report view's whole text in the ANSI code page, CR LF at
// the end, under a name that has an extension.
#pragma once

#include <string>

#include "files/platform_files.h"
#include "text/text.h"

namespace zp {

// The extension of a path (without the dot), or the empty text when it has
// none: looking from the end, a space, slash or backslash before any dot
// means none; a dot at the start or right after a slash or backslash means
// none; otherwise the text after the dot up to the first double quote.
text path_extension(text_view path);

// The chosen path with ".txt" appended when it has no extension.
text report_file_name(text_view chosen_path);

// A report file written piece by piece in the ANSI code page. A file goes to
// a temporary file beside it and replaces the old one only at `commit`, so
// a failed or abandoned write leaves the old file as it was (see
// `begin_replacement`); standard output is written as the pieces come.
class report_file_writer {
public:
    report_file_writer() = default;
    report_file_writer(const report_file_writer&) = delete;
    report_file_writer& operator=(const report_file_writer&) = delete;
    ~report_file_writer();  // abandons a file that was not committed

    // The system's reason when the file cannot be started, else the empty text.
    text open_file(text_view name);
    void open_standard_output();
    // Encodes and writes the next piece (a surrogate pair may be split between
    // pieces). The first failure is kept and reported by `commit`.
    void append(text_view piece);
    // Writes what is left and puts the file in place; the first failure's reason, or the empty text.
    text commit();
    // Drops the temporary file; the old file stays.
    void abandon();

private:
    void flush_buffer();

    file_replacement file_;
    bool open_ = false, standard_output_ = false;
    std::string buffer_;
    char16_t held_high_surrogate_ = 0;
    text failure_;
};

// Writes the report bytes of the whole text as a report file; gives the
// system's reason on failure, the empty text on success.
text write_report_file(text_view name, text_view whole_text);

}  // namespace zp
