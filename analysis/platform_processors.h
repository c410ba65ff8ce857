// The service each platform gives the analysis's threads: how many
// processors this process may run on, which can be far fewer than the
// machine has (an affinity mask, a container's CPU quota).
#pragma once

namespace zp {

// At least 1.
int usable_processor_count();

}  // namespace zp
