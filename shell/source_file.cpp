// Source files: opened, read whole in pieces at zero bytes, closed.

#include "shell/source_file.h"

#include "shell/platform_files.h"

namespace zp {

void source_piece_reader::feed(std::string_view chunk) {
    // Only the last two zero bytes of a chunk matter: a chunk of many zero
    // bytes (a file of nothing else) costs one search, not one step each.
    const std::size_t last_zero = chunk.rfind('\0');
    if (last_zero != std::string_view::npos) {
        const std::size_t zero_before = last_zero == 0 ? std::string_view::npos : chunk.rfind('\0', last_zero - 1);
        if (zero_before == std::string_view::npos) {
            current.append(chunk.substr(0, last_zero));
            last_complete.swap(current);
        } else {
            last_complete.assign(chunk.substr(zero_before + 1, last_zero - zero_before - 1));
        }
        current.clear();
        chunk.remove_prefix(last_zero + 1);
        ended_with_zero = true;
    }
    if (!chunk.empty()) {
        current.append(chunk);
        ended_with_zero = false;
    }
}

text source_piece_reader::result() const {
    return text_from_bytes(ended_with_zero ? last_complete : current, -1, text_encoding::ansi);
}

namespace {

loaded_source read_by_the_rule(text failure, const source_piece_reader& reader) {
    if (!failure.empty()) return loaded_source{text(), failure};
    return loaded_source{reader.result(), text()};
}

}  // namespace

loaded_source read_source_file(text_view name) {
    if (name.empty()) return loaded_source{};
    source_piece_reader reader;
    text failure = read_source_file_in_chunks(name, [&reader](std::string_view chunk) { reader.feed(chunk); });
    return read_by_the_rule(std::move(failure), reader);
}

loaded_source read_standard_input() {
    source_piece_reader reader;
    text failure = read_standard_input_in_chunks([&reader](std::string_view chunk) { reader.feed(chunk); });
    return read_by_the_rule(std::move(failure), reader);
}

text load_source_file(text_view name) { return read_source_file(name).source; }

}  // namespace zp
