// The distinct lower-cased words of one analysis, each with an id from 1,
// kept as bytes one after another and found by their hash: what lets the
// resolver work over small integers instead of texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zp {

struct name_table {
    // Open addressing, at most half the slots used. A slot holds a word's
    // first eight lower-cased bytes, so that a probe mostly decides without
    // reading the texts: a word of up to eight bytes is found by its slot alone.
    struct slot {
        std::uint64_t head;  // the first eight bytes, zeros after a shorter word
        std::uint32_t hash;
        std::uint32_t id;  // 0 marks an empty slot
    };
    std::vector<slot> slots;
    std::string characters;             // the lower-cased words one after another
    std::vector<std::uint32_t> ends;    // id - 1 -> where its text ends in `characters`
    std::vector<std::uint32_t> hashes;  // id - 1 -> its hash

    std::size_t size() const { return ends.size(); }
    std::string_view name(std::uint32_t id) const {
        const std::uint32_t start = id >= 2 ? ends[id - 2] : 0;
        return std::string_view(characters).substr(start, ends[id - 1] - start);
    }
};

// The id of the word (ASCII, in any letter case) with that hash, 0 when the table lacks it.
std::uint32_t find_name(const name_table& names, std::string_view word, std::uint32_t hash);
// The id of the word, added (lower-cased) when the table lacks it.
std::uint32_t add_name(name_table& names, std::string_view word, std::uint32_t hash);

}  // namespace zp
