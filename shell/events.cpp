// The event loop's handlers, over the report view and the platform.

#include "shell/events.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "analysis/analyse_source.h"
#include "analysis/source_lines.h"
#include "shell/file_actions.h"
#include "shell/shell_platform.h"
#include "shell/shell_state.h"
#include "shell/status_messages.h"

namespace zp {

void analyse_and_report(shell_state& state, shell_platform& platform, text source, text_view name,
                        text_view failure) {
    state.source = std::move(source);
    const auto started = std::chrono::steady_clock::now();
    try {
        analyse_source(state.source, platform.report(), state.keywords);
    } catch (const std::bad_alloc&) {
        // The program stays usable: the source goes, the status line says why the report is missing.
        text().swap(state.source);
        platform.show_status(out_of_memory_message(name.empty() ? text_view(no_file_label) : name));
        return;
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    if (!failure.empty()) {
        platform.show_status(source_read_failure_message(name, failure));
        return;
    }
    text without_carriage_returns;
    const long long line_count = static_cast<long long>(source_lines(state.source, without_carriage_returns).size());
    platform.show_status(analysis_status_message(name.empty() ? text_view(no_file_label) : name, line_count, elapsed));
}

void on_load_pressed(shell_state& state, shell_platform& platform) {
    chosen_source chosen = load_chosen_source(state, platform);
    analyse_and_report(state, platform, std::move(chosen.loaded.source), chosen.name, chosen.loaded.failure);
}

void on_save_pressed(shell_state& state, shell_platform& platform) { save_report(state, platform); }

void on_quit_pressed(shell_state& state) { state.quit = true; }

void on_blank_pressed(shell_state&) {}

void on_close_requested(shell_state& state) { state.quit = true; }

namespace {

// The paths that clear the view, show a file name and analyse that file.
void analyse_named_file(shell_state& state, shell_platform& platform, const text& name) {
    platform.report().clear();
    platform.report().append_line(name);
    loaded_source loaded = read_source_file(name);
    analyse_and_report(state, platform, std::move(loaded.source), name, loaded.failure);
}

}  // namespace

void on_files_dropped(shell_state& state, shell_platform& platform, text_view paths) {
    analyse_named_file(state, platform, field(paths, 1, u"\n"));
}

void on_text_dropped(shell_state& state, shell_platform& platform, text_view dropped) {
    platform.report().clear();
    analyse_and_report(state, platform, text(dropped), dropped_text_label, text_view());
}

void on_client_resized(shell_platform& platform, int client_width, int client_height) {
    platform.set_report_view_size(std::max(0, client_width - 20), std::max(0, client_height - 60));
}

void on_file_handed_over(shell_state& state, shell_platform& platform) {
    if (state.received_texts.empty()) return;
    const text received = std::move(state.received_texts.front());
    state.received_texts.pop_front();
    analyse_named_file(state, platform, received);
}

}  // namespace zp
