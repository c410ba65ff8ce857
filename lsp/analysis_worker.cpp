// The analysis thread of the language server.

#include "lsp/analysis_worker.h"

#include <algorithm>

namespace zp::lsp {

analysis_worker::analysis_worker(const keyword_list& keywords, std::function<void(const std::string& uri)> finished)
    : keywords_(keywords), finished_(std::move(finished)), thread_([this] { run(); }) {}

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

void analysis_worker::run() {
    for (;;) {
        analysis_job job;
        std::shared_ptr<const program_snapshot> before;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || (!held_ && (!waiting_.empty() || !tasks_.empty())); });
            if (stopping_) return;
            if (!tasks_.empty()) {
                std::function<void()> task = std::move(tasks_.front());
                tasks_.erase(tasks_.begin());
                task_running_ = true;
                lock.unlock();
                task();
                lock.lock();
                task_running_ = false;
                changed_.notify_all();
                continue;
            }
            auto next = std::find_if(waiting_.begin(), waiting_.end(), [](const auto& entry) { return !entry.second.background; });
            if (next == waiting_.end()) next = waiting_.begin();
            job = std::move(next->second);
            waiting_.erase(next);
            running_ = job.root.uri;
            const auto found = done_.find(job.root.uri);
            if (found != done_.end()) before = found->second;
        }
        const auto open = [&](text_view path) -> std::optional<document_source> {
            const auto found = job.open_documents.find(text(path));
            if (found == job.open_documents.end()) return std::nullopt;
            return found->second;
        };
        const keyword_list& keywords = job.keywords ? *job.keywords : keywords_;
        // A change within one line is mostly made from the analysis before
        // (a program that includes nothing, so the include roots do not matter).
        std::shared_ptr<const program_snapshot> snapshot =
            before ? reanalyse_line_change(*before, job.root, keywords) : nullptr;
        if (!snapshot) snapshot = analyse_document(job.root, open, keywords, job.include_roots, job.unsaved_folder, job.drive_root);
        {
            std::lock_guard lock(mutex_);
            running_.clear();
            // A document closed meanwhile keeps no snapshot.
            if (!cancelled_.erase(job.root.uri)) done_[job.root.uri] = std::move(snapshot);
        }
        changed_.notify_all();
        finished_(job.root.uri);
    }
}

}  // namespace zp::lsp
