// The analysis thread of the language server.

#include "lsp/analysis_worker.h"

#include <algorithm>
#include <limits>
#include <new>

#include "lsp/uri.h"

namespace zp::lsp {

// Runs analyses on one thread that takes its work from queues guarded by mutex_. Callers add jobs
// and tasks, and run() moves a job from waiting_ to running_, analyses it with the mutex released
// and stores the snapshot in done_, where the query methods find it. Changes that can end a wait
// are announced through changed_, which serves both the worker and the callers of wait_for. The
// thread starts in the initialiser list, so thread_ has to stay the last member of the class:
// run() uses the others at once.
analysis_worker::analysis_worker(const keyword_list& keywords, std::function<void(const std::string& uri, analysis_outcome)> finished)
    : keywords_(keywords), finished_(std::move(finished)), thread_([this] { run(); }) {}

// Jobs and tasks still waiting are dropped, but join() waits for the one being worked on, so
// finished_ can still be called during destruction and what it uses must outlive the worker.
analysis_worker::~analysis_worker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void analysis_worker::schedule(analysis_job job) {
    {
        std::lock_guard lock(mutex_);
        // Copied before the move below, which would empty the string the key comes from.
        const std::string uri = job.root.uri;
        waiting_.insert_or_assign(uri, std::move(job));
    }
    changed_.notify_all();
}

void analysis_worker::run_task(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    changed_.notify_all();
}

void analysis_worker::forget(const std::string& uri) {
    std::lock_guard lock(mutex_);
    waiting_.erase(uri);
    done_.erase(uri);
    workspace_sizes_.erase(uri);
    // A running analysis is not interrupted; the mark makes run() drop its result. Marking only
    // the running document matters, as a mark left for an idle one would discard its next
    // analysis.
    if (running_ == uri) cancelled_.insert(uri);
}

std::shared_ptr<const program_snapshot> analysis_worker::latest(const std::string& uri) const {
    std::lock_guard lock(mutex_);
    const auto found = done_.find(uri);
    return found == done_.end() ? nullptr : found->second;
}

std::map<std::string, std::shared_ptr<const program_snapshot>> analysis_worker::all() const {
    std::lock_guard lock(mutex_);
    return done_;
}

std::shared_ptr<const program_snapshot> analysis_worker::wait_for(const std::string& uri,
                                                                  const std::function<bool(const program_snapshot&)>& is_current,
                                                                  std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    std::shared_ptr<const program_snapshot> found;
    // The condition runs with mutex_ held, so is_current must not call back into the worker. Each
    // check sets `found` again, so after a timeout it holds the latest snapshot even if that was
    // not accepted.
    changed_.wait_for(lock, limit, [&] {
        const auto at = done_.find(uri);
        found = at == done_.end() ? nullptr : at->second;
        if (found && is_current(*found)) return true;
        // Nothing on its way: waiting cannot help.
        return !waiting_.count(uri) && running_ != uri;
    });
    return found;
}

void analysis_worker::hold(bool held) {
    {
        std::lock_guard lock(mutex_);
        held_ = held;
    }
    changed_.notify_all();
}

bool analysis_worker::idle() const {
    std::lock_guard lock(mutex_);
    return waiting_.empty() && running_.empty() && tasks_.empty() && !task_running_;
}

std::shared_ptr<const program_snapshot> analysis_worker::analyse(const analysis_job& job, std::shared_ptr<const program_snapshot> before,
                                                                 analysis_outcome& outcome) {
    const auto open = [&](text_view path) -> std::optional<document_source> {
        const auto found = job.open_documents.find(text(path));
        if (found == job.open_documents.end()) return std::nullopt;
        return found->second;
    };
    const keyword_list& keywords = job.keywords ? *job.keywords : keywords_;
    document_source root = job.root;
    std::size_t most = std::numeric_limits<std::size_t>::max();  // an open document's bound is the server's
    if (job.background) {
        std::size_t others = 0;
        {
            std::lock_guard lock(mutex_);
            // The program's own former size is left out, since the new snapshot replaces the old
            // one. With a limit of 1000 and 700 characters in others, 300 remain; with 1200 in
            // others the bound is 0 instead of a wrapped unsigned number.
            for (const auto& [uri, size] : workspace_sizes_)
                if (uri != root.uri) others += size;
        }
        most = job.workspace_limit > others ? job.workspace_limit - others : 0;
        root.content = read_workspace_program(path_of_uri(root.uri));
    }
    // A change within one line is mostly made from the analysis before
    // (a program that includes nothing, so the include roots do not matter).
    std::shared_ptr<const program_snapshot> snapshot = before ? reanalyse_line_change(*before, root, keywords) : nullptr;
    before.reset();
    if (!snapshot) snapshot = analyse_document(root, open, keywords, job.include_roots, job.unsaved_folder, job.drive_root, most);
    // The one-line reanalysis is not given the bound, so its result is measured here.
    if (snapshot && snapshot->source->size() > most) snapshot = nullptr;
    if (!snapshot) outcome = analysis_outcome::past_workspace_limit;
    return snapshot;
}

std::size_t analysis_worker::finished_jobs() const {
    std::lock_guard lock(mutex_);
    return finished_jobs_;
}

void analysis_worker::run() {
    for (;;) {
        analysis_job job;
        std::shared_ptr<const program_snapshot> before;
        {
            std::unique_lock lock(mutex_);
            // Holding stops tasks as well as jobs, but never a stop request.
            changed_.wait(lock, [&] { return stopping_ || (!held_ && (!waiting_.empty() || !tasks_.empty())); });
            if (stopping_) return;
            if (!tasks_.empty()) {
                std::function<void()> task = std::move(tasks_.front());
                tasks_.erase(tasks_.begin());
                task_running_ = true;
                // Unlocked so that the task can call schedule() and the other methods;
                // task_running_ keeps idle() false meanwhile.
                lock.unlock();
                task();
                lock.lock();
                task_running_ = false;
                changed_.notify_all();
                continue;
            }
            // Open documents go first, in the order of their URIs and not of their arrival.
            auto next = std::find_if(waiting_.begin(), waiting_.end(), [](const auto& entry) { return !entry.second.background; });
            if (next == waiting_.end()) next = waiting_.begin();
            job = std::move(next->second);
            waiting_.erase(next);
            // Set under the same lock that removes the job from waiting_, so wait_for() and idle()
            // cannot catch it in neither place.
            running_ = job.root.uri;
            const auto found = done_.find(job.root.uri);
            if (found != done_.end()) before = found->second;
        }
        const std::string uri = job.root.uri;
        analysis_outcome outcome = analysis_outcome::analysed;
        std::shared_ptr<const program_snapshot> snapshot;
        try {
            snapshot = analyse(job, std::move(before), outcome);
        } catch (const std::bad_alloc&) {
            outcome = analysis_outcome::out_of_memory;
        }
        {
            std::lock_guard lock(mutex_);
            running_.clear();
            ++finished_jobs_;
            // A document closed meanwhile keeps no snapshot; one not analysed
            // keeps none either, and its memory goes.
            if (!cancelled_.erase(uri) && snapshot) {
                // Only background programs count towards the limit; one analysed as an open
                // document leaves the sum.
                if (job.background) workspace_sizes_[uri] = snapshot->source->size();
                else workspace_sizes_.erase(uri);
                done_[uri] = std::move(snapshot);
            } else {
                done_.erase(uri);
                workspace_sizes_.erase(uri);
            }
        }
        changed_.notify_all();
        // Called without the lock, so the callback may use the worker. A caller of wait_for() may
        // already have its snapshot by then.
        finished_(uri, outcome);
    }
}

}  // namespace zp::lsp
