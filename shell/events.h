// One handler per event of the main window's event loop. Each runs to
// completion; the desktop layer calls them and ends its loop once
// `state.quit` is set.
#pragma once

#include "text/text.h"

namespace zp {

struct shell_state;
class shell_platform;

// Load: `load_chosen_source`, then the analysis of its text below what the view held.
void on_load_pressed(shell_state& state, shell_platform& platform);
// Save: `save_report`.
void on_save_pressed(shell_state& state, shell_platform& platform);
// Quit: sets the quit flag.
void on_quit_pressed(shell_state& state);
// One of the three blank buttons: changes nothing.
void on_blank_pressed(shell_state& state);
// Close box, system menu Close, Alt+F4: sets the quit flag.
void on_close_requested(shell_state& state);
// Files dropped on the main window, full paths joined by LF: clears the view,
// appends the first path, loads and analyses it.
void on_files_dropped(shell_state& state, shell_platform& platform, text_view paths);
// Text dropped on the report view: clears the view and analyses the text, no name line.
void on_text_dropped(shell_state& state, shell_platform& platform, text_view dropped);
// The client area's new size (not called for minimising): the report view
// becomes (width - 20) by (height - 60), never below zero.
void on_client_resized(shell_platform& platform, int client_width, int client_height);
// The file-handed-over event: takes the oldest received text, clears the
// view, appends that text, loads it as a file name and analyses it. Does
// nothing when no text is queued.
void on_file_handed_over(shell_state& state, shell_platform& platform);

// Stores the source text, appends its report to the view through the report
// view only, and shows the analysis status line for `name` (or the failure
// message when `failure` is not empty). Used by every path into the analysis.
void analyse_and_report(shell_state& state, shell_platform& platform, text source, text_view name,
                        text_view failure);

}  // namespace zp
