// The background analysis of open documents: jobs are queued by document
// (a newer job replaces one still waiting), one thread analyses them, and
// the finished snapshots are kept for the requests, which may wait for the
// one they need. The programs of the workspace that are not open are read
// from disk and kept only while their texts together stay within a bound;
// memory running out leaves the program concerned without an analysis.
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
    // A program of the workspace that is not open (`root.content` is null,
    // the text is read from disk): analysed after every job for an open one,
    // and kept only when the texts of all such programs kept, its own with
    // its includes expanded, have at most `workspace_limit` characters.
    bool background = false;
    std::size_t workspace_limit = 0;
};

// How a job ended.
enum class analysis_outcome {
    analysed,
    past_workspace_limit,  // not kept: the workspace's programs would pass the limit
    out_of_memory,         // memory ran out; the document keeps no analysis
};

class analysis_worker {
public:
    // `finished` is called on the worker thread after each job, once its
    // snapshot is stored (or the old one dropped, for a job that made none).
    analysis_worker(const keyword_list& keywords, std::function<void(const std::string& uri, analysis_outcome)> finished);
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
    // True when no job is waiting or running.
    bool idle() const;
    // The jobs finished so far: each gives one call of `finished`.
    std::size_t finished_jobs() const;
    // While held, jobs wait and none starts: lets the tests and benchmarks
    // see requests answered while an analysis is outstanding.
    void hold(bool held);

private:
    void run();
    std::shared_ptr<const program_snapshot> analyse(const analysis_job& job, std::shared_ptr<const program_snapshot> before,
                                                    analysis_outcome& outcome);

    const keyword_list& keywords_;
    std::function<void(const std::string&, analysis_outcome)> finished_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, analysis_job> waiting_;
    std::vector<std::function<void()>> tasks_;
    bool task_running_ = false;
    std::map<std::string, std::shared_ptr<const program_snapshot>> done_;
    // The characters of each stored analysis of a workspace program that is not open.
    std::map<std::string, std::size_t> workspace_sizes_;
    std::string running_;
    std::set<std::string> cancelled_;  // forgotten while being analysed
    std::size_t finished_jobs_ = 0;
    bool stopping_ = false;
    bool held_ = false;
    std::thread thread_;
};

}  // namespace zp::lsp
