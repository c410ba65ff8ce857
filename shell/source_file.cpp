// Source files: opened, read whole in pieces at zero bytes, closed.

#include "shell/source_file.h"

#include "shell/platform_files.h"

namespace zp {

// Reads a file or standard input chunk by chunk, keeping only the bytes of the last piece between
// zero bytes and counting control bytes on the way. Both readers feed a source_piece_reader and
// end in read_by_the_rule, which gives either the decoded text or the failure.
bool is_control_byte(unsigned char byte) {
    if (byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r' || byte == 0x1A) return false;
    return byte < 0x20 || byte == 0x7F;
}

bool looks_binary(std::uint64_t control_bytes, std::uint64_t all_bytes) {
    // The first test keeps an empty input from counting as binary, since 0 >= 0 holds. Of 1000
    // bytes, 31 control bytes give 992 and pass as text; 32 give 1024 and do not.
    return control_bytes > 0 && control_bytes * 32 >= all_bytes;
}

void source_piece_reader::feed(std::string_view chunk) {
    all_bytes += chunk.size();
    for (char byte : chunk) control_bytes += is_control_byte(static_cast<unsigned char>(byte)) ? 1 : 0;
    for (std::size_t zero = chunk.find('\0'); zero != std::string_view::npos; zero = chunk.find('\0')) {
        current.append(chunk.substr(0, zero));
        // Swapping hands over the finished piece without copying and lets the old buffer be
        // reused.
        last_complete.swap(current);
        current.clear();
        chunk.remove_prefix(zero + 1);
        ended_with_zero = true;
    }
    if (!chunk.empty()) {
        current.append(chunk);
        ended_with_zero = false;
    }
}

text source_piece_reader::result() const {
    // A final zero byte closes the last piece instead of opening an empty one: "ab\0" gives ab,
    // "ab\0cd" gives cd.
    return text_from_bytes(ended_with_zero ? last_complete : current, -1, text_encoding::ansi);
}

namespace {

loaded_source read_by_the_rule(text failure, const source_piece_reader& reader) {
    // Bytes read before a failure are dropped.
    if (!failure.empty()) return loaded_source{text(), failure};
    return loaded_source{reader.result(), text(), reader.looks_binary()};
}

}  // namespace

loaded_source read_source_file(text_view name) {
    if (name.empty()) return loaded_source{};
    source_piece_reader reader;
    text failure = read_file_in_chunks(name, [&reader](std::string_view chunk) { reader.feed(chunk); });
    return read_by_the_rule(std::move(failure), reader);
}

loaded_source read_standard_input() {
    source_piece_reader reader;
    text failure = read_standard_input_in_chunks([&reader](std::string_view chunk) { reader.feed(chunk); });
    return read_by_the_rule(std::move(failure), reader);
}

text load_source_file(text_view name) { return read_source_file(name).source; }

}  // namespace zp
