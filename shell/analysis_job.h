// One analysis run off the window's thread: the work, the share done so far
// and its outcome. Everything the work touches is owned by the job, so a job
// that is abandoned (the program quits during a long analysis) can go on
// until the process ends without anything being destroyed under it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "text/text.h"

namespace zp {

// What one analysis gives the window.
struct analysis_outcome {
    text source;             // the text analysed (kept as the last analysis's source)
    text report;             // the lines to append to the report view, in one text
    long long line_count = 0;
    text failure;            // the system's reason when the file could not be read
    bool looks_binary = false;
    bool out_of_memory = false;  // the analysis ran out of memory: no report
    std::vector<text> keyword_files;     // whose words joined the built-in list
    std::vector<text> keyword_warnings;  // a keyword file that cannot be read, lone "*"s
    // For a program read across its #INCLUDE files: the files read (the
    // main file first), the files that could not be included and the names
    // found by ignoring letter case, as messages; why the whole program was
    // not analysed (it is too large).
    std::vector<text> files_read;
    std::vector<text> include_problems;
    std::vector<text> include_notes;
    text whole_program_failure;
};

// Reports the share done, 0 to 100, from the analysing thread.
using progress_reporter = std::function<void(int percent)>;
using analysis_work = std::function<analysis_outcome(const progress_reporter& progress)>;
// The clock the job's elapsed time is read on (a test's own clock, or the steady one).
using job_clock = std::function<std::chrono::steady_clock::time_point()>;

class analysis_job {
public:
    // Starts `work` on a thread of its own. `notify` is called from that
    // thread each time the share done changes and once when the work has
    // ended; never after `abandon` has returned.
    analysis_job(analysis_work work, std::function<void()> notify, job_clock clock = std::chrono::steady_clock::now);
    // An unfinished job is abandoned.
    ~analysis_job();
    analysis_job(const analysis_job&) = delete;
    analysis_job& operator=(const analysis_job&) = delete;

    int percent() const;
    bool finished() const;
    std::chrono::milliseconds elapsed() const;
    // Waits for the end of the work and gives its outcome (once).
    analysis_outcome take_outcome();
    // Lets the work run on unobserved until the process ends.
    void abandon();

    struct shared;

private:
    std::shared_ptr<shared> shared_;
    job_clock clock_;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace zp
