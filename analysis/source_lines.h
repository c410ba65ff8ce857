// Division of the source text into numbered lines.
#pragma once

#include <cstdint>
#include <vector>

#include "text/text.h"

namespace zp {

// Source line i is element i - 1: the text before each LF with every CR
// removed. Text after the last LF that is not empty once its CRs are removed
// is one more line. The lines view `source`, or `storage` when the source
// holds carriage returns, which then keeps the source without them.
// The work is shared among `threads` threads.
std::vector<text_view> source_lines(text_view source, text& storage, int threads = 1);

}  // namespace zp
