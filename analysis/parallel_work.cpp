// Ranges of work on short-lived threads: one per range, the calling thread
// taking the first.

#include "analysis/parallel_work.h"

#include "analysis/platform_processors.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace zp {

int thread_count(int requested) {
    if (requested > 0) return requested;
    return std::max(1, usable_processor_count());
}

work_ranges split_work(std::size_t size, int threads, std::size_t smallest) {
    smallest = std::max<std::size_t>(smallest, 1);
    const std::size_t most = std::max<std::size_t>(1, (size + smallest - 1) / smallest);
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(threads, 1)), most);
    return work_ranges{size, count, std::max<std::size_t>(1, (size + count - 1) / count)};
}

void for_each_range(const work_ranges& ranges, const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
    // A range that fails (out of memory, mostly) keeps its exception for the
    // caller: thrown out of a thread it would end the process.
    std::vector<std::exception_ptr> failures(ranges.count);
    const auto guarded = [&](std::size_t k) {
        try {
            work(k, ranges.begin(k), ranges.end(k));
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(ranges.count);
    for (std::size_t k = 1; k < ranges.count; ++k) {
        try {
            helpers.emplace_back(guarded, k);
        } catch (const std::exception&) {
            guarded(k);  // no thread to be had: the work is done here instead
        }
    }
    guarded(0);
    for (std::thread& helper : helpers) helper.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace zp
