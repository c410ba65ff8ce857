// Source files: opened, read whole, decoded by their byte-order mark or as
// ANSI without their zero and Ctrl-Z characters, closed.

#include "files/source_file.h"

#include <array>

#include "analysis/dialect.h"
#include "files/platform_files.h"
#include "text/utf8_code.h"

namespace zp {

// True from one control byte in 32 upwards: 2 of 64 bytes count as binary, 2 of 65 do not. The
// first test keeps an empty file, where 0 >= 0 would hold, from being called binary.
bool looks_binary(std::uint64_t control_bytes, std::uint64_t all_bytes) {
    return control_bytes > 0 && control_bytes * 32 >= all_bytes;
}

namespace {

// What each byte value is to the reader, so that reading a run is a table
// lookup a byte: 1 for the bytes `looks_binary` counts, 2 for padding (zero
// and Ctrl-Z, left out), 0 for the others.
constexpr unsigned char control_class = 1, padding_class = 2;
constexpr auto byte_classes = [] {
    std::array<unsigned char, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) table[byte] = is_control_byte(static_cast<unsigned char>(byte)) ? control_class : 0;
    // Must follow the loop, as it overwrites whatever class these two bytes were given there.
    table[0] = table[static_cast<unsigned char>(end_of_file_mark)] = padding_class;
    return table;
}();

// The length of the run before the first padding byte, and its control bytes.
std::size_t run_before_padding(std::string_view chunk, std::uint64_t& control_bytes) {
    std::uint64_t count = 0;
    std::size_t k = 0;
    for (; k < chunk.size(); ++k) {
        // The cast matters where char is signed: a byte from 0x80 up would otherwise become a
        // negative index.
        const unsigned char c = byte_classes[static_cast<unsigned char>(chunk[k])];
        if (c == padding_class) break;
        // Padding has left the loop already, so the class is 0 or 1 here and adding it counts the
        // control bytes without another branch.
        count += c;
    }
    control_bytes += count;
    return k;
}

constexpr std::string_view utf8_mark = "\xEF\xBB\xBF", utf16le_mark = "\xFF\xFE", utf16be_mark = "\xFE\xFF";

bool could_start_a_mark(std::string_view head) {
    return utf8_mark.starts_with(head) || utf16le_mark.starts_with(head) || utf16be_mark.starts_with(head);
}

}  // namespace

void source_reader::decide(bool at_end) {
    // Waits while the bytes so far may still grow into a mark, as the first chunk can be a single
    // byte. With three bytes, or a beginning that fits no mark, the encoding can be settled; at
    // the end of the input it has to be.
    if (!at_end && could_start_a_mark(head) && head.size() < utf8_mark.size()) return;
    std::string_view rest = head;
    if (rest.starts_with(utf8_mark)) encoding = source_encoding::utf8, rest.remove_prefix(3);
    else if (rest.starts_with(utf16le_mark)) encoding = source_encoding::utf16le, rest.remove_prefix(2);
    else if (rest.starts_with(utf16be_mark)) encoding = source_encoding::utf16be, rest.remove_prefix(2);
    else encoding = source_encoding::ansi;
    // A copy is needed because `rest` looks into `head`, which is cleared next.
    const std::string taken = std::string(rest);
    head.clear();
    // The encoding is set by now, so this call goes to the byte or unit branch and cannot come
    // back to decide.
    feed(taken);
}

void source_reader::feed(std::string_view chunk) {
    if (encoding == source_encoding::undecided) {
        // Until the encoding is known, chunks are only collected; decide feeds them on without the
        // mark.
        head.append(chunk);
        decide(false);
    } else if (encoding == source_encoding::utf16le || encoding == source_encoding::utf16be) {
        feed_units(chunk);
    } else {
        feed_bytes(chunk);
    }
}

void source_reader::feed_bytes(std::string_view chunk) {
    while (!chunk.empty()) {
        // Despite its name, `padding` is the length of the run before the first padding byte.
        const std::size_t padding = run_before_padding(chunk, control_bytes);
        // Padding is not counted, so a file filled up with zeros does not lower its share of
        // control bytes.
        all_bytes += padding;
        kept.append(chunk.substr(0, padding));
        if (padding == chunk.size()) return;
        // A zero stands for the padding: like any ASCII byte it ends a character's sequence.
        if (!kept.empty() && static_cast<unsigned char>(kept.back()) >= 0x80) {
            // Without this zero, the bytes on both sides of the removed padding could join: 0xC3,
            // padding, 0xA9 would decode as one UTF-8 character. After an ASCII byte, or a zero
            // put in earlier, no separator is needed. kept_zero tells the result methods to take
            // the zeros out again.
            kept.push_back('\0');
            kept_zero = true;
        }
        std::size_t next = padding;
        while (next < chunk.size() && byte_classes[static_cast<unsigned char>(chunk[next])] == padding_class) ++next;
        chunk.remove_prefix(next);
    }
}

void source_reader::keep_unit(char first, char second) {
    const char low = encoding == source_encoding::utf16le ? first : second;
    const char high = encoding == source_encoding::utf16le ? second : first;
    // Both bytes are compared, so U+0000 and Ctrl-Z are dropped while a unit such as U+0100, whose
    // low byte alone is zero, is kept.
    if ((low == '\0' || low == static_cast<char>(end_of_file_mark)) && high == '\0') return;
    // Stored low byte first whichever mark the file had, so result can decode both orders in the
    // same way.
    kept.push_back(low);
    kept.push_back(high);
}

void source_reader::feed_units(std::string_view chunk) {
    // A chunk may end in the middle of a unit; its first byte was saved and is completed by the
    // first byte of this chunk.
    if (odd_byte_pending && !chunk.empty()) {
        odd_byte_pending = false;
        keep_unit(pending_byte, chunk.front());
        chunk.remove_prefix(1);
    }
    std::size_t k = 0;
    // Written as k + 1 < size because size - 1 would wrap round for an empty chunk.
    for (; k + 1 < chunk.size(); k += 2) keep_unit(chunk[k], chunk[k + 1]);
    if (k < chunk.size()) {
        odd_byte_pending = true;
        pending_byte = chunk[k];
    }
}

text source_reader::result() const {
    // The input ended before a mark could be ruled in or out, as with an empty file. This method
    // is const, so the decision is made on a copy, and the reader itself can still be fed.
    if (encoding == source_encoding::undecided) {
        source_reader decided = *this;
        decided.decide(true);
        return decided.result();
    }
    if (encoding == source_encoding::utf16le || encoding == source_encoding::utf16be)
        return decoded_text(kept, text_encoding::utf16);
    text out = decoded_text(kept, encoding == source_encoding::utf8 ? text_encoding::utf8 : text_encoding::ansi);
    // Has to wait until after decoding, when the zeros have done their work of separating
    // sequences. Padding zeros never reach `kept`, so only the separators are removed.
    if (kept_zero) std::erase(out, u'\0');
    return out;
}

namespace {

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t k = 0; k < bytes.size();) {
        // ASCII bytes are passed over directly, which spares most source text the full decoding
        // step.
        if (static_cast<unsigned char>(bytes[k]) < 0x80) {
            ++k;
            continue;
        }
        const code_point_step step = next_code_point(bytes, k);
        if (!step.valid) return false;
        k += step.length;
    }
    return true;
}

}  // namespace

// Unlike result, this settles the encoding in the reader itself and may move `kept` out, so it
// should be the last call on a reader.
std::string source_reader::result_bytes(byte_encoding& chosen) {
    if (encoding == source_encoding::undecided) decide(true);
    chosen = byte_encoding::utf8;
    // With a single-byte ANSI code page the bytes are handed over undecoded, and `chosen` tells
    // the caller how to read them.
    if (encoding == source_encoding::ansi && single_byte_ansi_characters() != nullptr) {
        chosen = byte_encoding::single_byte;
        if (kept_zero) std::erase(kept, '\0');
        return std::move(kept);
    }
    // UTF-8 that is valid and holds no separators needs no conversion. Everything else is decoded
    // to UTF-16 and encoded again, which also removes the separators.
    if (encoding == source_encoding::utf8 && !kept_zero && is_valid_utf8(kept)) return std::move(kept);
    return utf8_from_utf16(result(), invalid_code::kept);
}

namespace {

loaded_bytes bytes_of(text failure, source_reader& reader) {
    // On failure the bytes fed before it are dropped, so a caller never gets part of a file.
    if (!failure.empty()) return loaded_bytes{std::string(), byte_encoding::utf8, failure};
    loaded_bytes out;
    out.looks_binary = reader.looks_binary();
    out.bytes = reader.result_bytes(out.encoding);
    return out;
}

loaded_source text_of(text failure, source_reader& reader) {
    if (!failure.empty()) return loaded_source{text(), failure};
    // result decides only a copy, so after a very short input the reader can still be undecided;
    // callers are given ansi in that case.
    return loaded_source{reader.result(), text(), reader.looks_binary(),
                         reader.encoding == source_encoding::undecided ? source_encoding::ansi : reader.encoding};
}

// The source file named, or standard input for an empty name, fed to a
// reader; `finish` makes the result of the reader and the failure.
template <class Finish>
auto read_by_the_rule(text_view name, bool standard_input, Finish finish) {
    source_reader reader;
    const byte_consumer feed = [&reader](std::string_view chunk) { reader.feed(chunk); };
    text failure = standard_input ? read_standard_input_in_chunks(feed) : read_source_file_in_chunks(name, feed);
    // The result is made while the reader is still alive, which lets `finish` move the bytes out
    // of it.
    return finish(std::move(failure), reader);
}

}  // namespace

loaded_source read_source_file(text_view name) {
    // An empty name gives an empty source without a failure; standard input has its own function
    // and is not reached this way.
    if (name.empty()) return loaded_source{};
    return read_by_the_rule(name, false, text_of);
}

loaded_source read_standard_input() { return read_by_the_rule(text_view(), true, text_of); }

loaded_bytes read_source_file_bytes(text_view name) {
    if (name.empty()) return loaded_bytes{};
    return read_by_the_rule(name, false, bytes_of);
}

loaded_bytes read_standard_input_bytes() { return read_by_the_rule(text_view(), true, bytes_of); }

// Writes the mark that source_reader recognises for the encoding, so a file saved this way is read
// back under the same one. ANSI gets no mark.
std::string source_file_bytes(text_view source, source_encoding encoding) {
    switch (encoding) {
        case source_encoding::utf8: return "\xEF\xBB\xBF" + utf8_bytes(source);
        case source_encoding::utf16le:
        case source_encoding::utf16be: {
            const bool little = encoding == source_encoding::utf16le;
            std::string out(little ? "\xFF\xFE" : "\xFE\xFF");
            out.reserve(2 + 2 * source.size());
            for (char16_t unit : source) {
                const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
                // The letter A, U+0041, is written as 41 00 in little-endian order and as 00 41 in
                // big-endian order.
                out += little ? low : high;
                out += little ? high : low;
            }
            return out;
        }
        case source_encoding::undecided:
        case source_encoding::ansi: break;
    }
    return ansi_bytes(source);
}

}  // namespace zp
