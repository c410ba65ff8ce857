// The background analysis of open documents: jobs are queued by document
// (a newer job replaces one still waiting), one thread analyses them, and
// the finished snapshots are kept for the requests, which may wait for the
// one they need.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "lsp/program_snapshot.h"

namespace zp::lsp {

struct analysis_job {
    document_source root;
    // The open documents at the time of the change, by path.
    std::map<text, document_source> open_documents;
    // Folders besides the document's own that its includes may come from.
    std::vector<text> include_roots;
    // The keywords of the settings when they add any; else the worker's own.
    std::shared_ptr<const keyword_list> keywords;
    // Where an unsaved document's includes come from: the first workspace folder.
    text unsaved_folder;
    // What a drive prefix ("A:/") stands for; empty: the document's folder.
    text drive_root;
    // A program of the workspace that is not open: analysed after every job for an open one.
    bool background = false;
};

class analysis_worker {
public:
    // `finished` is called on the worker thread after each snapshot is stored.
    analysis_worker(const keyword_list& keywords, std::function<void(const std::string& uri)> finished);
    ~analysis_worker();
    analysis_worker(const analysis_worker&) = delete;
    analysis_worker& operator=(const analysis_worker&) = delete;

    void schedule(analysis_job job);
    // Runs `task` on the analysis thread ahead of the waiting jobs (a scan
    // of the workspace's folders).
    void run_task(std::function<void()> task);
    // Drops the document's snapshot and any job waiting for it.
    void forget(const std::string& uri);
    std::shared_ptr<const program_snapshot> latest(const std::string& uri) const;
    // Every stored snapshot, by root URI.
    std::map<std::string, std::shared_ptr<const program_snapshot>> all() const;
    // Waits up to `limit` for a snapshot of `uri` that `is_current` accepts;
    // the latest one otherwise (null when there is none).
    std::shared_ptr<const program_snapshot> wait_for(const std::string& uri,
                                                     const std::function<bool(const program_snapshot&)>& is_current,
                                                     std::chrono::milliseconds limit) const;
    // While held, jobs wait and none starts: lets the tests and benchmarks
    // see requests answered while an analysis is outstanding.
    void hold(bool held);

private:
    void run();

    const keyword_list& keywords_;
    std::function<void(const std::string&)> finished_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, analysis_job> waiting_;
    std::vector<std::function<void()>> tasks_;
    bool task_running_ = false;
    std::map<std::string, std::shared_ptr<const program_snapshot>> done_;
    std::string running_;
    std::set<std::string> cancelled_;  // forgotten while being analysed
    bool stopping_ = false;
    bool held_ = false;
    std::thread thread_;
};

}  // namespace zp::lsp
