// How far apart two names are: the number of single-character insertions,
// deletions and substitutions that turn one into the other, letter case ignored.
#pragma once

#include "text/text.h"

namespace zp {

// The distance when it is at most `limit`, otherwise limit + 1; the work
// stays within a band of that width.
int edit_distance_within(text_view a, text_view b, int limit);

}  // namespace zp
