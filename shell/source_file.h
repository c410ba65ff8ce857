// Reading a source file: its bytes in the ANSI code page, split at zero
// bytes, the last piece read being the text.
#pragma once

#include <filesystem>
#include <string>

#include "text/text.h"

namespace zp {

struct loaded_source {
    text source;      // the text; empty when the file could not be read
    text failure;     // the system's reason when it could not be read, else empty
};

// The reading rule over a stream of bytes fed in chunks of any size.
struct source_piece_reader {
    std::string current;        // bytes since the last zero byte
    std::string last_complete;  // the piece before the last zero byte
    bool ended_with_zero = true;  // also true before any byte: an empty file gives the empty text

    void feed(std::string_view chunk);
    text result() const;
};

// An empty name gives the empty text without touching the file system.
text load_source_file(text_view name);
loaded_source read_source_file(const std::filesystem::path& path);
// Reads an already open descriptor (standard input) to its end.
loaded_source read_source_descriptor(int descriptor);

// The one-line message shown when a source could not be read.
text source_read_failure_message(text_view name, text_view reason);

}  // namespace zp
