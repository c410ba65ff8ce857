// The processors this process may use on Windows: the CPUs of its affinity mask.

#include <windows.h>

#include <bit>

#include "analysis/platform_processors.h"

namespace zp {

int usable_processor_count() {
    DWORD_PTR process_mask = 0, system_mask = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) || process_mask == 0) return 1;
    return std::popcount(static_cast<unsigned long long>(process_mask));
}

}  // namespace zp
