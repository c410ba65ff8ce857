// Reading a source file: its bytes in the ANSI code page, split at zero
// bytes, the last piece read being the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/text.h"

namespace zp {

struct loaded_source {
    text source;      // the text; empty when the file could not be read
    text failure;     // the system's reason when it could not be read, else empty
    bool looks_binary = false;  // by `looks_binary`, over all bytes read
};

// True when a file's bytes look like something other than a program text:
// at least one byte in 32 is a zero byte or a control character other than
// tab, line feed, form feed, carriage return and the end-of-file mark Ctrl-Z.
// Such a file is still read and analysed by the usual rules; only a note is added.
bool looks_binary(std::uint64_t control_bytes, std::uint64_t all_bytes);
// True for the bytes `looks_binary` counts.
bool is_control_byte(unsigned char byte);

// The reading rule over a stream of bytes fed in chunks of any size: a zero
// byte ends a piece, the last piece read is the text.
struct source_piece_reader {
    std::string current;        // bytes since the last zero byte
    std::string last_complete;  // the piece before the last zero byte
    bool ended_with_zero = true;  // also true before any byte: an empty file gives the empty text
    std::uint64_t control_bytes = 0, all_bytes = 0;

    void feed(std::string_view chunk);
    text result() const;
    bool looks_binary() const { return zp::looks_binary(control_bytes, all_bytes); }
};

// The text of the named file (relative names against the current folder);
// the empty text when it cannot be read. An empty name gives the empty text
// without touching the file system.
text load_source_file(text_view name);
// The same, with the system's reason when the file could not be read (no
// reason for an empty name).
loaded_source read_source_file(text_view name);
// Standard input read to its end by the same rule.
loaded_source read_standard_input();

}  // namespace zp
