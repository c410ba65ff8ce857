// The analysis off the window's thread: the job's progress and outcome, an
// abandoned job, the order of events around a running analysis, and the
// status lines of a long analysis.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "shell/report_view.h"
#include "shell/analysis_job.h"
#include "shell/event_queue.h"
#include "shell/events.h"
#include "shell/handover.h"
#include "shell/status_texts.h"
#include "shell_fixture.h"

namespace zp {
namespace {

// A gate the test opens for the work waiting at it.
struct gate {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    int notified = 0;

    void wait_open() {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [this] { return open; });
    }
    void open_now() {
        {
            std::lock_guard<std::mutex> hold(lock);
            open = true;
        }
        changed.notify_all();
    }
    void note() {
        {
            std::lock_guard<std::mutex> hold(lock);
            ++notified;
        }
        changed.notify_all();
    }
    // Waits (bounded) until at least `count` notifications came.
    bool wait_notified(int count) {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(10), [&] { return notified >= count; });
    }
};

TEST(AnalysisJob, ProgressAndOutcomeComeFromTheAnalysingThread) {
    gate g;
    analysis_job job(
        [&g](const progress_reporter& progress) {
            progress(10);
            progress(10);  // no change, no notification
            g.wait_open();
            progress(60);
            analysis_outcome outcome;
            outcome.report = u"report";
            outcome.line_count = 3;
            return outcome;
        },
        [&g] { g.note(); });
    ASSERT_TRUE(g.wait_notified(1));
    EXPECT_EQ(job.percent(), 10);
    EXPECT_FALSE(job.finished());
    g.open_now();
    ASSERT_TRUE(g.wait_notified(3));  // 60 %, then the end
    EXPECT_TRUE(job.finished());
    EXPECT_EQ(job.percent(), 100);
    analysis_outcome outcome = job.take_outcome();
    EXPECT_EQ(outcome.report, u"report");
    EXPECT_EQ(outcome.line_count, 3);
    EXPECT_EQ(job.take_outcome().report, u"");  // given once
}

TEST(AnalysisJob, AnAbandonedJobNeverNotifiesAndMayOutliveItsOwner) {
    // Abandoned, then let go on to its end: no notification for its progress nor for its end.
    gate g;
    std::atomic<int> notified_after_abandon = 0;
    std::atomic<bool> abandoned = false;
    analysis_job kept(
        [&g](const progress_reporter& progress) {
            g.wait_open();
            progress(50);
            return analysis_outcome{};
        },
        [&] {
            if (abandoned) ++notified_after_abandon;
        });
    kept.abandon();
    abandoned = true;
    g.open_now();
    kept.take_outcome();  // the work has ended, and with it every notification it could give
    EXPECT_EQ(notified_after_abandon, 0);

    // The job object goes while its work still waits; the work goes on with what it owns.
    auto opened = std::make_shared<gate>();
    auto ended = std::make_shared<gate>();
    {
        analysis_job job(
            [opened, ended](const progress_reporter& progress) {
                opened->wait_open();
                progress(50);
                ended->note();
                return analysis_outcome{};
            },
            [] {});
        job.abandon();
    }
    opened->open_now();
    ASSERT_TRUE(ended->wait_notified(1));
}

// The fake platform with analyses off the window's thread: each
// notification is counted, and the test plays the loop's part.
class background_platform : public testing::fake_platform {
public:
    gate notifications;
    bool analyses_in_background() const override { return true; }
    void post_analysis_progress() override { notifications.note(); }
};

class BackgroundAnalysis : public ::testing::Test {
protected:
    BackgroundAnalysis() {
        state.keywords = build_keyword_list();
        folder.write("a.bas", "x = 1\nprint x\n");
        folder.write("b.bas", "sub s\n  y = 2\nend sub\n");
    }
    // The loop's part: the analysis event once the job has ended.
    void let_the_analysis_end() {
        ASSERT_TRUE(state.analysis);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!state.analysis->finished() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        queue.post([this] { on_analysis_progress(state, platform); }, event_order::passes_analysis);
    }
    std::vector<text> report_lines(std::vector<text> above, const char* source) {
        line_report_view view;
        for (const text& line : above) view.append_line(line);
        analyse_source(text_from_bytes(source, -1, text_encoding::ansi), view, state.keywords);
        return view.lines();
    }

    testing::temporary_folder folder;
    background_platform platform;
    shell_state state;
    event_queue queue{state};
};

TEST_F(BackgroundAnalysis, EventsArrivingDuringAnAnalysisWaitAndRunInOrder) {
    const text a = folder.file("a.bas"), b = folder.file("b.bas");
    queue.post([&] { on_files_dropped(state, platform, a); });
    // The report is not there yet: only the name line.
    EXPECT_EQ(platform.view.lines(), std::vector<text>{a});
    // A hand-over and a resize arrive meanwhile: the resize passes, the hand-over waits.
    receive_handover(state, platform, testing::utf8(b), testing::utf8(b).size());
    queue.post([&] { on_file_handed_over(state, platform); });
    queue.post([&] { on_client_resized(platform, 300, 200); }, event_order::passes_analysis);
    EXPECT_EQ(platform.report_width, 280);
    EXPECT_EQ(queue.waiting(), 1u);
    EXPECT_EQ(platform.view.lines(), std::vector<text>{a});

    let_the_analysis_end();
    // a's report appeared whole, then the hand-over cleared the view and started b.
    EXPECT_EQ(platform.status_lines.size(), 1u);
    EXPECT_EQ(platform.status_lines[0].substr(0, a.size() + 10), a + u": 2 lines ");
    EXPECT_EQ(platform.view.lines(), std::vector<text>{b});
    let_the_analysis_end();
    EXPECT_EQ(platform.view.lines(), report_lines({b}, "sub s\n  y = 2\nend sub\n"));
    EXPECT_EQ(state.source, u"sub s\n  y = 2\nend sub\n");
    EXPECT_FALSE(state.analysis);
    EXPECT_EQ(queue.waiting(), 0u);
}

TEST_F(BackgroundAnalysis, QuitPassesTheAnalysisAndDropsWhatWaits) {
    queue.post([&] { on_text_dropped(state, platform, u"x = 1\n"); });
    queue.post([&] { on_load_pressed(state, platform); });
    queue.post([&] { on_quit_pressed(state); }, event_order::passes_analysis);
    EXPECT_TRUE(state.quit);
    EXPECT_EQ(queue.waiting(), 0u);
    EXPECT_TRUE(platform.dialogs_shown.empty());
    abandon_analysis(state);
}

TEST(AnalysisStatus, LongAnalysesShowTheirProgress) {
    // The progress line appears once the quiet time has gone by on the job's clock, which the
    // test moves; the work waits at a gate meanwhile.
    testing::fake_platform platform;
    shell_state state;
    state.analysis_name = u"big.bas";
    gate g;
    std::chrono::steady_clock::time_point now{};
    state.analysis = std::make_unique<analysis_job>(
        [&g](const progress_reporter& progress) {
            progress(42);
            g.wait_open();
            return analysis_outcome{};
        },
        [&g] { g.note(); }, [&now] { return now; });
    ASSERT_TRUE(g.wait_notified(1));
    on_analysis_progress(state, platform);
    now += std::chrono::milliseconds(199);
    on_analysis_progress(state, platform);
    EXPECT_TRUE(platform.status_lines.empty());
    now += std::chrono::milliseconds(1);
    on_analysis_progress(state, platform);
    EXPECT_EQ(platform.status_lines, std::vector<text>{u"big.bas: analysing, 42 %"});
    g.open_now();
    state.analysis->take_outcome();
}

TEST(StatusMessages, Texts) {
    EXPECT_EQ(analysis_progress_message(u"a.bas", 7), u"a.bas: analysing, 7 %");
    EXPECT_EQ(report_saved_message(u"r.txt", 1), u"Saved r.txt (1 line)");
    EXPECT_EQ(report_saved_message(u"r.txt", 12), u"Saved r.txt (12 lines)");
    EXPECT_EQ(not_program_text_message(u"x.exe"), u"x.exe does not look like a program text");
}

}  // namespace
}  // namespace zp
