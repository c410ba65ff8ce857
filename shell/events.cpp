// The event loop's handlers, over the report view and the platform.

#include "shell/events.h"

#include "shell/window_layout.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <optional>
#include <utility>

#include "analysis/program_includes.h"
#include "analysis/report_text.h"
#include "analysis/xref_model.h"
#include "shell/data_folder.h"
#include "shell/file_actions.h"
#include "files/include_files.h"
#include "files/keyword_files.h"
#include "files/platform_files.h"
#include "shell/settings.h"
#include "shell/shell_platform.h"
#include "shell/shell_state.h"
#include "files/source_file.h"
#include "shell/status_texts.h"

namespace zp {

namespace {

// A long analysis shows its progress only after this long, so a short one
// changes nothing visibly.
constexpr std::chrono::milliseconds quiet_time{200};

// How the loaded file's #INCLUDE lines are followed.
struct include_choice {
    // The default argument of analysed is {false, {}} instead, so a caller that passes no choice,
    // as for dropped text, leaves #INCLUDE lines unfollowed.
    bool follow = true;
    text drive_root;  // empty: the program's folder
};

// The report of a program of several files: the files read, then the report
// with its line references naming their files.
text whole_program_report(const xref_model& model, const expanded_program& program) {
    text report = files_read_heading(program, u"\n");
    // The first callback appends each piece below the heading already in the report; the second
    // replaces the plain line number, which counts lines of the joined source.
    write_report(model, u"\n", false, [&report](text_view piece) { report += piece; },
                 [&program](text& reference, int line) { append_line_reference(reference, program, line); });
    return report;
}

// Reads the whole program of the file the outcome holds into it, when it has
// #INCLUDE lines: its includes from the program's folder and the drive root,
// by the command's rules. Nothing for a file without them.
std::optional<expanded_program> read_includes(text_view name, analysis_outcome& outcome, const include_choice& includes) {
    // An empty result has two meanings: no includes to follow, or a program that is too large. The
    // caller tells them apart by whole_program_failure.
    if (!includes.follow || !has_include_directive(outcome.source)) return std::nullopt;
    std::vector<text> more_roots;
    if (!includes.drive_root.empty()) more_roots.push_back(includes.drive_root);
    expanded_program program = read_whole_program(name, outcome.source, include_roots(name, more_roots), includes.drive_root);
    // The joined text has replaced the file's own, so its memory is released before the analysis.
    // Swapping does this where clear() could keep the buffer. When the program is too large, the
    // source therefore stays empty.
    text().swap(outcome.source);
    if (const include_problem* too_large = program_too_large(program)) {
        outcome.whole_program_failure = include_problem_message(program, *too_large);
        return std::nullopt;
    }
    // Copied, not moved, because the caller still uses the program for the report's heading and
    // line references.
    outcome.files_read = program.files;
    // Only these two kinds reach the status line; problems of other kinds are passed over here.
    for (const include_problem& problem : program.problems)
        if (problem.kind == include_problem_kind::unreadable || problem.kind == include_problem_kind::too_deep)
            outcome.include_problems.push_back(include_problem_message(program, problem));
    for (const include_case_note& note : program.case_notes) outcome.include_notes.push_back(include_case_message(program, note));
    // The joined source moves into the outcome, so there is one copy of it, and analysed reads it
    // from there. The returned program has an empty source.
    outcome.source = std::exchange(program.source, text());
    return program;
}

// Runs on the job's thread, so it works on its arguments alone and puts every result in the
// outcome. A read failure does not stop it: the report is made from whatever text was loaded, and
// the failure goes along for the status line.
analysis_outcome analysed(loaded_source loaded, const keyword_list& keywords, const progress_reporter& progress,
                          text_view name = {}, const include_choice& includes = {false, {}}) {
    analysis_outcome outcome;
    outcome.failure = std::move(loaded.failure);
    outcome.looks_binary = loaded.looks_binary;
    outcome.source = std::move(loaded.source);
    // The expanded program and the model live inside this block, so they are already destroyed
    // when the handler below runs and their memory is free again.
    try {
        const std::optional<expanded_program> program = read_includes(name, outcome, includes);
        if (!outcome.whole_program_failure.empty()) return outcome;
        const xref_model model =
            analyse_program(outcome.source, keywords, analysis_options{.positions = false, .progress = progress});
        outcome.report = program ? whole_program_report(model, *program) : report_text(model, u"\n");
        outcome.line_count = model.line_count;
    } catch (const std::bad_alloc&) {
        // The program stays usable: the source goes, the status line says why the report is missing.
        text().swap(outcome.source);
        text().swap(outcome.report);
        outcome.out_of_memory = true;
    }
    return outcome;
}

// The first three cases each replace the whole line, in this order, so running out of memory hides
// a read failure. Otherwise the notes are joined with "; " after the analysis message.
text status_line(text_view name, const analysis_outcome& outcome, std::chrono::milliseconds elapsed) {
    if (outcome.out_of_memory) return out_of_memory_message(name.empty() ? text_view(no_file_label) : name);
    if (!outcome.whole_program_failure.empty()) return outcome.whole_program_failure;
    if (!outcome.failure.empty()) return source_read_failure_message(name, outcome.failure);
    text line = analysis_status_message(name.empty() ? text_view(no_file_label) : name, outcome.line_count, elapsed);
    // The count includes the main file: a program with one included file gives 2.
    if (!outcome.files_read.empty()) line += u"; " + files_read_message(outcome.files_read.size(), outcome.include_problems);
    for (const text& note : outcome.include_notes) line += u"; " + note;
    if (!outcome.keyword_files.empty()) line += u"; " + keyword_files_used_message(outcome.keyword_files);
    for (const text& warning : outcome.keyword_warnings) line += u"; " + warning;
    if (outcome.looks_binary) line += u"; " + not_program_text_message(name);
    return line;
}

// Runs on the window's thread and waits in take_outcome if the work has not ended. The loop over
// files_read starts at 1 because analyse_file has already listed the main file: three files read
// add two names.
void finish_analysis(shell_state& state, shell_platform& platform) {
    const std::chrono::milliseconds elapsed = state.analysis->elapsed();
    analysis_outcome outcome = state.analysis->take_outcome();
    state.analysis.reset();
    state.source = std::move(outcome.source);
    // A report is never saved over a file it was made from.
    for (std::size_t k = 1; k < outcome.files_read.size(); ++k) state.shown_sources.push_back(outcome.files_read[k]);
    // Without a report the view keeps what it shows, and only the status line tells what happened.
    if (!outcome.out_of_memory && outcome.whole_program_failure.empty()) {
        try {
            platform.report().append_line(outcome.report);
        } catch (const std::bad_alloc&) {
            // The view itself can run out of memory while taking the report; the result is then
            // treated like an analysis that did.
            text().swap(state.source);
            outcome.out_of_memory = true;
        }
    }
    outcome.report = text();
    platform.report().show_line_at_top(state.report_top_line);
    platform.show_status(status_line(state.analysis_name, outcome, elapsed));
}

// Without background analysis this returns only after the result is shown. Otherwise it returns at
// once, and on_analysis_progress finishes the job later. Assigning state.analysis destroys a job
// still held there, which abandons it.
void start_analysis(shell_state& state, shell_platform& platform, text_view name, analysis_work work) {
    state.analysis_name = text(name);
    if (!platform.analyses_in_background()) {
        state.analysis = std::make_unique<analysis_job>(std::move(work), std::function<void()>());
        finish_analysis(state, platform);
        return;
    }
    // The callback runs on the job's thread, perhaps before this assignment is complete, so it
    // only posts an event and leaves the state alone. It holds the platform by reference, so the
    // platform must outlive the job or the job must be abandoned first.
    state.analysis = std::make_unique<analysis_job>(std::move(work), [&platform] { platform.post_analysis_progress(); });
}

}  // namespace

void analyse_file(shell_state& state, shell_platform& platform, text_view name) {
    if (!name.empty()) {
        // Listed before the file is read, so a file that fails to load counts as a shown source
        // too.
        state.shown_sources.emplace_back(name);
        state.last_source_folder = loaded_file_folder(name, current_folder());
    }
    // The work gets its own copies of these settings, the name and the keywords, because the
    // window's thread may change the state while the job runs.
    const include_choice includes{state.settings.follow_includes != 0, state.settings.drive_root};
    start_analysis(state, platform, name,
                   [name = text(name), keywords = state.keywords, includes](const progress_reporter& progress) {
                       loaded_source loaded = read_source_file(name);
                       // With no name or no text there is no point in looking for keyword files or
                       // includes, so the keywords given at the start are used.
                       if (name.empty() || !loaded.failure.empty()) return analysed(std::move(loaded), keywords, progress);
                       program_keywords found = keywords_for_program(name, keyword_choice{}, keywords);
                       analysis_outcome outcome = analysed(std::move(loaded), found.keywords, progress, name, includes);
                       // The lists are moved out only now; found itself must last through the
                       // analysis, which reads its keywords by reference.
                       outcome.keyword_files = std::move(found.files);
                       outcome.keyword_warnings = std::move(found.skipped);
                       outcome.keyword_warnings.insert(outcome.keyword_warnings.end(), found.warnings.begin(),
                                                       found.warnings.end());
                       return outcome;
                   });
}

// The source is moved into the work and out again when it runs, so a long text is not copied, but
// the work can run only once. No file is involved, so shown_sources and last_source_folder stay as
// they are.
void analyse_text(shell_state& state, shell_platform& platform, text source, text_view label) {
    start_analysis(state, platform, label,
                   [source = std::move(source), keywords = state.keywords](const progress_reporter& progress) mutable {
                       return analysed(loaded_source{std::move(source), text()}, keywords, progress);
                   });
}

void on_analysis_progress(shell_state& state, shell_platform& platform) {
    // Several events may be waiting when the job ends; the first one finishes it and the rest find
    // no analysis.
    if (!state.analysis) return;
    // The share can reach 100 before the outcome is stored, so finished() decides and not
    // percent().
    if (state.analysis->finished()) {
        finish_analysis(state, platform);
        return;
    }
    if (state.analysis->elapsed() >= quiet_time)
        platform.show_status(analysis_progress_message(state.analysis_name, state.analysis->percent()));
}

void clear_report(shell_state& state, shell_platform& platform) {
    platform.report().clear();
    state.shown_sources.clear();
    state.report_top_line = 0;
}

void abandon_analysis(shell_state& state) {
    // Only the notifications stop: the job stays in the state and its thread goes on working.
    if (state.analysis) state.analysis->abandon();
}

void on_load_pressed(shell_state& state, shell_platform& platform) {
    const text name = choose_source(state, platform);
    analyse_file(state, platform, name);
}

void on_save_pressed(shell_state& state, shell_platform& platform) { save_report(state, platform); }

void on_quit_pressed(shell_state& state) { state.quit = true; }

void on_blank_pressed(shell_state&) {}

void on_close_requested(shell_state& state) { state.quit = true; }

namespace {

// The paths that clear the view, show a file name and analyse that file.
void analyse_named_file(shell_state& state, shell_platform& platform, const text& name) {
    // Clearing must come first, because it empties shown_sources, to which analyse_file then adds
    // this name.
    clear_report(state, platform);
    platform.report().append_line(name);
    analyse_file(state, platform, name);
}

}  // namespace

void on_files_dropped(shell_state& state, shell_platform& platform, text_view paths) {
    // The paths are separated by line breaks; field 1 is analysed and the others are ignored.
    analyse_named_file(state, platform, field(paths, 1, u"\n"));
}

void on_text_dropped(shell_state& state, shell_platform& platform, text_view dropped) {
    clear_report(state, platform);
    analyse_text(state, platform, text(dropped), dropped_text_label);
}

void on_font_size_step(shell_state& state, shell_platform& platform, int steps) {
    // The new size is stored before it is shown, so the next step starts from it.
    state.settings.font_size = stepped_font_size(state.settings.font_size, steps);
    platform.set_report_font_size(state.settings.font_size);
}

void on_client_resized(shell_platform& platform, int client_width, int client_height) {
    const control_place report = layout_for_client(client_width, client_height).report;
    platform.set_report_view_size(report.width, report.height);
}

void on_file_handed_over(shell_state& state, shell_platform& platform) {
    // Each event takes one text, the oldest, and an event that finds none does nothing.
    if (state.received_texts.empty()) return;
    // Moved out before pop_front destroys the element, and removed before the analysis starts so
    // that it is not taken twice.
    const text received = std::move(state.received_texts.front());
    state.received_texts.pop_front();
    analyse_named_file(state, platform, received);
}

}  // namespace zp
