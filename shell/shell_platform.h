// What a desktop layer supplies to the shell core: the instance lock and
// hand-over transport, the main window with its report view, status line and
// dialogs, and the event loop. The folder services have working defaults.
//
// shell/ is the platform-free desktop logic on files/ and analysis/: the
// report view and its line model, the events and their order, the background
// analysis, settings, the data folder, start-up and the hand-over. The desktop
// programs (desktop/qt/, desktop/win32/) implement this interface.
#pragma once

#include <string_view>
#include <vector>

#include "shell/report_view.h"
#include "shell/data_folder.h"
#include "shell/file_dialog.h"
#include "shell/settings.h"
#include "text/text.h"

namespace zp {

struct shell_state;

struct window_geometry {
    int x = 0, y = 0;           // top-left corner of the outer frame, screen pixels
    int width = 0, height = 0;  // client area, pixels
};

// A screen's area available to windows (without task bars and docks), screen pixels.
struct screen_area {
    int x = 0, y = 0;
    int width = 0, height = 0;
};

class shell_platform : public folder_services {
public:
    // The running program file's full path. Default: `program_file_path()`.
    virtual text program_file_path() const;

    // Creates the single-instance lock ("ZarnetPlusMutex"); true when another
    // instance already holds it. A lock that cannot be created gives false.
    virtual bool another_instance_running() = 0;
    // One attempt of a second instance: finds the running instance's main
    // window ("Zarnet Plus", case ignored) and hands it the payload
    // synchronously; false when no such window was found.
    virtual bool try_send_handover(std::string_view payload) = 0;
    // The folder a second instance makes relative file names absolute
    // against before it hands them over. Default: empty, names go as given.
    virtual text handover_base_folder() const;
    // Tells the user that the running instance did not take the hand-over.
    // Default: nothing.
    virtual void report_handover_failure() {}

    // The available areas of the screens, the primary screen first; the
    // window's stored geometry is fitted into them. Default: none known, the
    // geometry is taken as stored.
    virtual std::vector<screen_area> available_screen_areas() const;

    // Opens the main window titled "Zarnet Plus" with the settings' geometry
    // and font size, six buttons, the status line and the report view, and
    // installs the drop targets and the hand-over receiver. False when the
    // window cannot be created.
    virtual bool open_main_window(const settings& values) = 0;
    // The report view of the main window.
    virtual report_view& report() = 0;
    // Waits for events and calls the matching on_* handler of shell/events.h
    // for each, until `state.quit` is set by a handler.
    virtual void run_event_loop(shell_state& state) = 0;
    // The window's frame position and client size now, in the convention the
    // window was opened in.
    virtual window_geometry main_window_geometry() const = 0;
    // Gives the report view this size; its position stays (10, 50).
    virtual void set_report_view_size(int width, int height) = 0;
    // Gives the report view's font this point size (the buttons keep theirs).
    virtual void set_report_font_size(int point_size) = 0;

    // Shows the modal dialog; the chosen full path, or the empty text when cancelled.
    virtual text choose_file(const file_dialog_request& request) = 0;
    // Shows the one-line text in the status line between the buttons and the
    // report view (not modal; replaces the previous text).
    virtual void show_status(text_view line) = 0;

    // Shows the main window if hidden, restores it if minimised and brings it
    // to the foreground (a refusal of the system is accepted).
    virtual void bring_main_window_forward() = 0;
    // Posts one file-handed-over event to the event loop; the loop later
    // calls `on_file_handed_over`.
    virtual void post_file_handed_over() = 0;

    // True when analyses run off the window's thread: the platform then
    // posts an analysis event for each `post_analysis_progress` (called from
    // the analysing thread) and calls `on_analysis_progress` for it, and
    // holds back the events that must wait for the analysis (`event_queue`).
    // False (the default): each analysis is waited for where it starts.
    virtual bool analyses_in_background() const { return false; }
    virtual void post_analysis_progress() {}
};

}  // namespace zp
