// A small open-addressing hash index from 32-bit hashes to 32-bit values
// (row numbers and the like). The caller decides what a match is, so the
// index itself holds no keys; slots keep the hash, so most probes never
// touch the keyed data.
#pragma once

#include <cstdint>
#include <vector>

#include "text/text.h"

namespace zp {

struct flat_index {
    struct slot {
        std::uint32_t hash;
        std::uint32_t value;  // 0 marks an empty slot
    };
    std::vector<slot> slots;
    std::size_t used = 0;
};

inline std::uint32_t text_hash(text_view t) {
    std::uint32_t hash = 2166136261u;
    for (char16_t c : t) hash = (hash ^ c) * 16777619u;
    return hash;
}

// The first value stored under `hash` for which matches(value) holds, or 0.
template <class Matches>
std::uint32_t flat_find(const flat_index& index, std::uint32_t hash, Matches matches) {
    if (index.slots.empty()) return 0;
    const std::size_t mask = index.slots.size() - 1;
    for (std::size_t at = hash & mask; index.slots[at].value != 0; at = (at + 1) & mask)
        if (index.slots[at].hash == hash && matches(index.slots[at].value)) return index.slots[at].value;
    return 0;
}

inline void flat_insert(flat_index& index, std::uint32_t hash, std::uint32_t value) {
    if ((index.used + 1) * 2 > index.slots.size()) {
        std::vector<flat_index::slot> old = std::move(index.slots);
        index.slots.assign(old.empty() ? 64 : old.size() * 2, flat_index::slot{0, 0});
        index.used = 0;
        for (const flat_index::slot& s : old)
            if (s.value != 0) flat_insert(index, s.hash, s.value);
    }
    const std::size_t mask = index.slots.size() - 1;
    std::size_t at = hash & mask;
    while (index.slots[at].value != 0) at = (at + 1) & mask;
    index.slots[at] = flat_index::slot{hash, value};
    ++index.used;
}

}  // namespace zp
