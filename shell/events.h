// One handler per event of the main window's event loop. Each runs to
// completion; the desktop layer calls them and ends its loop once
// `state.quit` is set. An analysis runs off the window's thread where the
// platform allows it; its report is appended whole when it has ended.
#pragma once

#include "text/text.h"

namespace zp {

struct shell_state;
class shell_platform;

// Load: `choose_source`, then the analysis of the chosen file below what the view held.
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
// Ctrl+plus, Ctrl+minus, Ctrl+wheel: the report view's font `steps` points
// larger or smaller, within 6 to 72 points, kept as "FontSize".
void on_font_size_step(shell_state& state, shell_platform& platform, int steps);
// The client area's new size (not called for minimising): the report view
// becomes (width - 20) by (height - 60), never below zero.
void on_client_resized(shell_platform& platform, int client_width, int client_height);
// The file-handed-over event: takes the oldest received text, clears the
// view, appends that text, loads it as a file name and analyses it. Does
// nothing when no text is queued.
void on_file_handed_over(shell_state& state, shell_platform& platform);
// The analysis event: once the running analysis has ended, appends its
// report to the view and shows its status line; before that, after the
// first 0.2 s, shows "NAME: analysing, P %".
void on_analysis_progress(shell_state& state, shell_platform& platform);

// The paths into the analysis. Each starts the analysis of the named file
// (read on the analysing thread) or of the given text, with the status
// line naming it; the view already shows what stands above the report. The
// named file counts as a source of the view's reports and its folder as the
// last one loaded. Once the report is in, the view shows
// `state.report_top_line` at its top.
void analyse_file(shell_state& state, shell_platform& platform, text_view name);
void analyse_text(shell_state& state, shell_platform& platform, text source, text_view label);

// Clears the report view and forgets the sources of its reports; the view
// shows its top once the next report is in.
void clear_report(shell_state& state, shell_platform& platform);

// Lets a running analysis go on unobserved; the caller then ends the
// process without waiting for it.
void abandon_analysis(shell_state& state);

}  // namespace zp
