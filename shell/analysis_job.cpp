// The analysing thread and what it shares with the window's thread.

#include "shell/analysis_job.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zp {

// Runs one piece of work on a detached thread and hands its outcome back to the owner of the job.
// Both sides hold this block through a shared_ptr, so it lasts until the later of the two lets go.
// The worker updates percent without the lock, then stores the outcome, sets done and notifies
// under the lock, and last wakes a waiting take_outcome.
struct analysis_job::shared {
    std::mutex lock;
    std::condition_variable ended;
    std::function<void()> notify;  // cleared by abandon, under the lock
    analysis_outcome outcome;
    bool done = false;
    bool taken = false;
    std::atomic<int> percent{0};

    void tell() {
        // The lock is held during the call, so abandon cannot return while notify runs. A notify
        // that called finished, take_outcome or abandon would lock the same mutex twice.
        std::lock_guard<std::mutex> hold(lock);
        if (notify) notify();
    }
};

analysis_job::analysis_job(analysis_work work, std::function<void()> notify, job_clock clock)
    : shared_(std::make_shared<shared>()), clock_(std::move(clock)), started_(clock_()) {
    shared_->notify = std::move(notify);
    std::thread([state = shared_, work = std::move(work)]() mutable {
        const progress_reporter progress = [&state](int percent) {
            // Repeated values are swallowed: reports of 10, 10 and 11 tell twice.
            if (state->percent.exchange(percent) != percent) state->tell();
        };
        analysis_outcome outcome = work(progress);
        work = nullptr;  // what the work captured goes now, not when the last owner lets go
        {
            std::lock_guard<std::mutex> hold(state->lock);
            state->outcome = std::move(outcome);
            state->done = true;
            state->percent = 100;
            if (state->notify) state->notify();
        }
        state->ended.notify_all();
    }).detach();
}

analysis_job::~analysis_job() { abandon(); }

int analysis_job::percent() const { return shared_->percent; }

bool analysis_job::finished() const {
    std::lock_guard<std::mutex> hold(shared_->lock);
    return shared_->done;
}

std::chrono::milliseconds analysis_job::elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock_() - started_);
}

analysis_outcome analysis_job::take_outcome() {
    std::unique_lock<std::mutex> hold(shared_->lock);
    shared_->ended.wait(hold, [this] { return shared_->done; });
    if (shared_->taken) return analysis_outcome{};
    shared_->taken = true;
    return std::move(shared_->outcome);
}

void analysis_job::abandon() {
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->notify = nullptr;
}

}  // namespace zp
