// Finding and adding the words of the name table.

#include "analysis/name_table.h"

#include <cstring>

#include "text/text.h"

namespace zp {

namespace {


// The first eight bytes of a word, lower-cased, zeros after a shorter one.
std::uint64_t lowered_head(std::string_view word) {
    unsigned char bytes[8] = {};
    const std::size_t n = word.size() < 8 ? word.size() : 8;
    for (std::size_t k = 0; k < n; ++k) bytes[k] = static_cast<unsigned char>(fold_ascii(word[k]));
    // The bytes are copied in the machine's own order, which is enough because heads are only
    // compared for equality.
    std::uint64_t head;
    std::memcpy(&head, bytes, sizeof head);
    return head;
}

// Multiplies in 64 bits and takes the product from bit 32 up. The mask is the slot count less one,
// so that count must stay a power of two.
std::size_t slot_of(std::uint32_t hash, std::size_t mask) {
    return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

// Compares the length and the bytes from the ninth on; the caller has already matched the heads.
// Stored names are lower-cased, so only `word` is folded.
bool tail_matches(const name_table& names, std::uint32_t id, std::string_view word) {
    const std::string_view name = names.name(id);
    if (name.size() != word.size()) return false;
    for (std::size_t k = 8; k < word.size(); ++k)
        if (fold_ascii(word[k]) != name[k]) return false;
    return true;
}

// Gives the word's slot, or the empty slot where it belongs. The slots must not be empty, and a
// free one must exist or the probe would not end.
std::size_t find_slot(const name_table& names, std::string_view word, std::uint32_t hash, std::uint64_t head) {
    const std::size_t mask = names.slots.size() - 1;
    std::size_t at = slot_of(hash, mask);
    for (; names.slots[at].id != 0; at = (at + 1) & mask) {
        const name_table::slot& s = names.slots[at];
        // Heads hold zeros after a word's end and words hold none: equal heads of
        // words up to eight bytes long mean equal words.
        if (s.hash == hash && s.head == head && (word.size() <= 8 || tail_matches(names, s.id, word))) break;
    }
    return at;
}

void grow(name_table& names) {
    std::vector<name_table::slot> old = std::move(names.slots);
    names.slots.assign(old.empty() ? 1024 : old.size() * 2, name_table::slot{0, 0, 0});
    const std::size_t mask = names.slots.size() - 1;
    for (const name_table::slot& s : old) {
        // Ids and hashes move unchanged, and the old entries are distinct, so no texts are
        // compared.
        if (s.id == 0) continue;
        std::size_t at = slot_of(s.hash, mask);
        while (names.slots[at].id != 0) at = (at + 1) & mask;
        names.slots[at] = s;
    }
}

}  // namespace

std::uint32_t find_name(const name_table& names, std::string_view word, std::uint32_t hash) {
    if (names.slots.empty()) return 0;
    return names.slots[find_slot(names, word, hash, lowered_head(word))].id;
}

std::uint32_t add_name(name_table& names, std::string_view word, std::uint32_t hash) {
    // Growing comes before the probe, since it would make `at` stale. With 1024 slots the 512th
    // word still fits (1024 > 1024 fails); the 513th doubles them.
    if ((names.size() + 1) * 2 > names.slots.size()) grow(names);
    const std::uint64_t head = lowered_head(word);
    const std::size_t at = find_slot(names, word, hash, head);
    if (names.slots[at].id != 0) return names.slots[at].id;
    for (char c : word) names.characters.push_back(fold_ascii(c));
    names.ends.push_back(static_cast<std::uint32_t>(names.characters.size()));
    names.hashes.push_back(hash);
    // Taken after the push, so the first word gets id 1 and 0 stays free for empty slots.
    const auto id = static_cast<std::uint32_t>(names.ends.size());
    names.slots[at] = name_table::slot{head, hash, id};
    return id;
}

}  // namespace zp
