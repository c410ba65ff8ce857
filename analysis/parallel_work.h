// Work that splits into independent ranges, run on a few threads: each
// range is handled by one thread, and the call returns when all are done.
// What a range writes must not overlap another's, so the result does not
// depend on the number of threads.
#pragma once

#include <cstddef>
#include <functional>

namespace zp {

// The threads to use for a request: 0 means one per processor this process
// may use (its affinity mask and CPU quota, not every core of the machine).
int thread_count(int requested);

// [0, size) cut into `count` consecutive ranges of `step` (the last may be shorter).
struct work_ranges {
    std::size_t size, count, step;
    std::size_t begin(std::size_t k) const { return k * step < size ? k * step : size; }
    std::size_t end(std::size_t k) const { return begin(k) + step < size ? begin(k) + step : size; }
};

// At most `threads` ranges, each at least `smallest` long but the last.
work_ranges split_work(std::size_t size, int threads, std::size_t smallest);

// Calls work(k, begin, end) for every range k, each on a thread of its own
// (the calling thread takes range 0).
void for_each_range(const work_ranges& ranges, const std::function<void(std::size_t k, std::size_t begin, std::size_t end)>& work);

}  // namespace zp
