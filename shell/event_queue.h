// The order in which a desktop layer runs its event handlers: one at a time,
// in the order the events came, never one inside another (a modal dialog's
// loop may deliver events while a handler runs). While an analysis runs off
// the window's thread, only the events that may pass it run (Quit, the close
// request, a resize, the analysis's own event); the others (a Load, a drop,
// a hand-over, Save) wait and run in order once it has ended.
#pragma once

#include <deque>
#include <functional>

namespace zp {

struct shell_state;

enum class event_order { waits_for_analysis, passes_analysis };

class event_queue {
public:
    explicit event_queue(const shell_state& state) : state_(state) {}

    // Queues the handler and runs every handler that may run now.
    void post(std::function<void()> handler, event_order order = event_order::waits_for_analysis);
    // Runs every handler that may run now (after an analysis has ended).
    void run_ready();
    // Drops every waiting handler.
    void clear() { waiting_.clear(); }
    std::size_t waiting() const { return waiting_.size(); }

private:
    struct queued {
        std::function<void()> handler;
        event_order order;
    };
    const shell_state& state_;
    std::deque<queued> waiting_;
    bool running_ = false;
};

}  // namespace zp
