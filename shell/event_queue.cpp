// Running the queued handlers in order, holding back those that wait for the analysis.

#include "shell/event_queue.h"

#include <algorithm>

#include "shell/shell_state.h"

namespace zp {

// Appends to the waiting list and tries to run at once; called from inside a running handler it
// only queues, because the nested `run_ready` returns immediately.
void event_queue::post(std::function<void()> handler, event_order order) {
    waiting_.push_back(queued{std::move(handler), order});
    run_ready();
}

void event_queue::run_ready() {
    if (running_) return;
    running_ = true;
    while (!state_.quit) {
        // Chosen afresh on each turn, since the handler just run may have started or ended an
        // analysis.
        auto next = state_.analysis
                        ? std::find_if(waiting_.begin(), waiting_.end(),
                                       [](const queued& q) { return q.order == event_order::passes_analysis; })
                        : waiting_.begin();
        if (next == waiting_.end()) break;
        // Moved out and erased before the call: the handler may post, which changes the deque and
        // invalidates `next`.
        std::function<void()> handler = std::move(next->handler);
        waiting_.erase(next);
        handler();
    }
    running_ = false;
    if (state_.quit) waiting_.clear();
}

}  // namespace zp
