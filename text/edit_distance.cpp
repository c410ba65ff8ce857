// The banded edit distance of two names.

#include "text/edit_distance.h"

#include <algorithm>
#include <vector>

namespace zp {

// Fills the edit-distance table row by row, keeping just two rows and working out in row i the
// columns from i - limit to i + limit. Costs are capped at limit + 1, so the cells outside that
// band read as too far.
int edit_distance_within(text_view a, text_view b, int limit) {
    const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
    if (std::abs(n - m) > limit) return limit + 1;
    const int beyond = limit + 1;
    std::vector<int> previous(m + 1), current(m + 1);
    for (int j = 0; j <= m; ++j) previous[j] = std::min(j, beyond);
    for (int i = 1; i <= n; ++i) {
        std::fill(current.begin(), current.end(), beyond);
        current[0] = std::min(i, beyond);
        // With limit 1, row 3 covers columns 2 to 4.
        const int from = std::max(1, i - limit), to = std::min(m, i + limit);
        int best = current[0];
        for (int j = from; j <= to; ++j) {
            const int substitution = previous[j - 1] + (lower_character(a[i - 1]) == lower_character(b[j - 1]) ? 0 : 1);
            current[j] = std::min({substitution, previous[j] + 1, current[j - 1] + 1, beyond});
            best = std::min(best, current[j]);
        }
        // No later row can fall below this row's minimum.
        if (best > limit) return beyond;
        std::swap(previous, current);
    }
    return std::min(previous[m], beyond);
}

}  // namespace zp
