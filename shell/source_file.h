// Reading a source file: its bytes in the ANSI code page, split at zero
// bytes, the last piece read being the text.
#pragma once

#include <string>
#include <string_view>

#include "text/text.h"

namespace zp {

struct loaded_source {
    text source;      // the text; empty when the file could not be read
    text failure;     // the system's reason when it could not be read, else empty
};

// The reading rule over a stream of bytes fed in chunks of any size: a zero
// byte ends a piece, the last piece read is the text.
struct source_piece_reader {
    std::string current;        // bytes since the last zero byte
    std::string last_complete;  // the piece before the last zero byte
    bool ended_with_zero = true;  // also true before any byte: an empty file gives the empty text

    void feed(std::string_view chunk);
    text result() const;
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
