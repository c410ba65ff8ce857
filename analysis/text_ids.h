// Texts numbered from 1 in the order they were first met, found by their
// hash: for the few texts of an analysis that are no words (scopes,
// procedure names), without a node per text as a hash map would make.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/flat_index.h"

namespace zp {

class text_ids {
public:
    // The id of `t`, given the next one when it is new; `added` tells which.
    std::uint32_t add(text_view t, bool& added) {
        const std::uint32_t hash = text_hash(t);
        std::uint32_t id = flat_find(index_, hash, [&](std::uint32_t at) { return texts_[at - 1] == t; });
        added = id == 0;
        if (added) {
            texts_.emplace_back(t);
            id = static_cast<std::uint32_t>(texts_.size());
            flat_insert(index_, hash, id);
        }
        return id;
    }

private:
    flat_index index_;
    std::vector<text> texts_;
};

}  // namespace zp
