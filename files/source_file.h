// Reading a source file: its bytes in the ANSI code page (or in UTF-8 or
// UTF-16 when it starts with their byte-order mark), decoded whole, every
// zero and Ctrl-Z character dropped (the devices and older editors pad the
// programs they save with them up to a block size).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/byte_source.h"
#include "text/text.h"

namespace zp {

enum class source_encoding { undecided, ansi, utf8, utf16le, utf16be };

struct loaded_source {
    text source;      // the text; empty when the file could not be read
    text failure;     // the system's reason when it could not be read, else empty
    bool looks_binary = false;  // by `looks_binary`, over all bytes read
    source_encoding encoding = source_encoding::ansi;  // as the reading rule decided
};

// True when a file's bytes look like something other than a program text:
// at least one byte in 32 is a control character other than tab, line feed,
// form feed and carriage return. Zero and Ctrl-Z bytes are not counted at
// all: they are the padding of files saved by the devices.
// A file in UTF-16 (it starts with its byte-order mark) is taken for text.
// Such a file is still read and analysed by the usual rules; only a note is added.
bool looks_binary(std::uint64_t control_bytes, std::uint64_t all_bytes);
// True for the bytes `looks_binary` counts.
constexpr bool is_control_byte(unsigned char byte) {
    if (byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r' || byte == 0x1A) return false;
    return byte < 0x20 || byte == 0x7F;
}

// The reading rule over a stream of bytes fed in chunks of any size. A file
// that starts with EF BB BF is UTF-8, with FF FE UTF-16 little-endian, with
// FE FF UTF-16 big-endian (the mark is dropped); any other file is ANSI. The
// text is the decoded file without its zero and Ctrl-Z characters (units in
// UTF-16).
struct source_reader {
    source_encoding encoding = source_encoding::undecided;
    std::string head;  // the first bytes, until they tell the encoding
    // The bytes after the mark, but for zero and Ctrl-Z bytes that cannot
    // change the decoding of the others: only one after a byte of 80 or more
    // can end a character's sequence, and one zero stands for a whole run.
    // UTF-16: the units that are neither, little-endian.
    std::string kept;
    bool kept_zero = false;  // whether `kept` holds a zero, which the text leaves out
    std::uint64_t control_bytes = 0, all_bytes = 0;  // of ANSI and UTF-8 files, zero and Ctrl-Z bytes left out
    bool odd_byte_pending = false;  // UTF-16: the first byte of a unit that the next chunk completes
    char pending_byte = 0;

    void feed(std::string_view chunk);
    text result() const;
    // The same text for the analysis of bytes (byte_source.h): the bytes
    // themselves where the code page is one of a byte a character or the
    // file is valid UTF-8, else the text in UTF-8. Takes the bytes kept.
    std::string result_bytes(byte_encoding& encoding);
    bool looks_binary() const { return zp::looks_binary(control_bytes, all_bytes); }

private:
    void decide(bool at_end);
    void feed_bytes(std::string_view chunk);
    void feed_units(std::string_view chunk);
    void keep_unit(char low, char high);
};

// The text of the named file (relative names against the current folder),
// with the system's reason when it could not be read (then the empty
// text). An empty name gives the empty text, and no reason, without
// touching the file system.
loaded_source read_source_file(text_view name);
// Standard input read to its end by the same rule.
loaded_source read_standard_input();

// The bytes of a file of that encoding that holds `source`: the byte-order
// mark of UTF-8 or UTF-16, then the text (ANSI: Windows-1252). Reading them
// by the rule gives `source` again.
std::string source_file_bytes(text_view source, source_encoding encoding);

// A source read for an analysis that needs no UTF-16 text of it.
struct loaded_bytes {
    std::string bytes;
    byte_encoding encoding = byte_encoding::utf8;
    text failure;
    bool looks_binary = false;
};
loaded_bytes read_source_file_bytes(text_view name);
loaded_bytes read_standard_input_bytes();

}  // namespace zp
