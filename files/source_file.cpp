// Source files: opened, read whole in pieces at zero bytes, decoded by their
// byte-order mark or as ANSI, closed.

#include "files/source_file.h"

#include "files/platform_files.h"

namespace zp {

bool is_control_byte(unsigned char byte) {
    if (byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r' || byte == 0x1A) return false;
    return byte < 0x20 || byte == 0x7F;
}

bool looks_binary(std::uint64_t control_bytes, std::uint64_t all_bytes) {
    return control_bytes > 0 && control_bytes * 32 >= all_bytes;
}

namespace {

constexpr std::string_view utf8_mark = "\xEF\xBB\xBF", utf16le_mark = "\xFF\xFE", utf16be_mark = "\xFE\xFF";

bool could_start_a_mark(std::string_view head) {
    return utf8_mark.starts_with(head) || utf16le_mark.starts_with(head) || utf16be_mark.starts_with(head);
}

}  // namespace

void source_piece_reader::decide(bool at_end) {
    if (!at_end && could_start_a_mark(head) && head.size() < utf8_mark.size()) return;
    std::string_view rest = head;
    if (rest.starts_with(utf8_mark)) encoding = source_encoding::utf8, rest.remove_prefix(3);
    else if (rest.starts_with(utf16le_mark)) encoding = source_encoding::utf16le, rest.remove_prefix(2);
    else if (rest.starts_with(utf16be_mark)) encoding = source_encoding::utf16be, rest.remove_prefix(2);
    else encoding = source_encoding::ansi;
    const std::string taken = std::string(rest);
    head.clear();
    feed(taken);
}

void source_piece_reader::feed(std::string_view chunk) {
    if (encoding == source_encoding::undecided) {
        head.append(chunk);
        decide(false);
    } else if (encoding == source_encoding::utf16le || encoding == source_encoding::utf16be) {
        feed_units(chunk);
    } else {
        feed_bytes(chunk);
    }
}

void source_piece_reader::feed_bytes(std::string_view chunk) {
    all_bytes += chunk.size();
    for (char byte : chunk) control_bytes += is_control_byte(static_cast<unsigned char>(byte)) ? 1 : 0;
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

void source_piece_reader::feed_units(std::string_view chunk) {
    const auto end_piece = [this] {
        last_complete.swap(current);
        current.clear();
        ended_with_zero = true;
    };
    if (odd_byte_pending && !chunk.empty()) {
        odd_byte_pending = false;
        if (pending_byte == '\0' && chunk.front() == '\0') {
            end_piece();
        } else {
            current.push_back(pending_byte);
            current.push_back(chunk.front());
            ended_with_zero = false;
        }
        chunk.remove_prefix(1);
    }
    std::size_t run_start = 0, k = 0;
    for (; k + 1 < chunk.size(); k += 2) {
        if (chunk[k] != '\0' || chunk[k + 1] != '\0') continue;
        current.append(chunk.substr(run_start, k - run_start));
        end_piece();
        run_start = k + 2;
    }
    if (k > run_start) {
        current.append(chunk.substr(run_start, k - run_start));
        ended_with_zero = false;
    }
    if (k < chunk.size()) {
        odd_byte_pending = true;
        pending_byte = chunk[k];
    }
}

text source_piece_reader::result() const {
    if (encoding == source_encoding::undecided) {
        source_piece_reader decided = *this;
        decided.decide(true);
        return decided.result();
    }
    const std::string& piece = ended_with_zero ? last_complete : current;
    switch (encoding) {
    case source_encoding::utf8:
        return text_from_bytes(piece, -1, text_encoding::utf8);
    case source_encoding::utf16le:
        return text_from_bytes(piece, -1, text_encoding::utf16);
    case source_encoding::utf16be: {
        std::string swapped = piece;
        for (std::size_t k = 0; k + 1 < swapped.size(); k += 2) std::swap(swapped[k], swapped[k + 1]);
        return text_from_bytes(swapped, -1, text_encoding::utf16);
    }
    default:
        return text_from_bytes(piece, -1, text_encoding::ansi);
    }
}

namespace {

loaded_source read_by_the_rule(text failure, const source_piece_reader& reader) {
    if (!failure.empty()) return loaded_source{text(), failure};
    return loaded_source{reader.result(), text(), reader.looks_binary()};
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
