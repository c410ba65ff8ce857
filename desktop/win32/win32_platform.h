// The Win32 desktop layer: binds the shell core's platform interface to the
// mutex, WM_COPYDATA hand-over, the main window and its controls, the OLE
// drop targets, the common file dialogs and the message loop.
//
// desktop/win32/ is the top floor on Windows: everything of the Win32 window
// system, on shell/ (and platform/win32/ for its text helpers).
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "shell/event_queue.h"
#include "shell/shell_platform.h"
#include "shell/window_layout.h"
#include "shell/shell_state.h"
#include "desktop/win32/known_folder_path.h"
#include "desktop/win32/rich_report_view.h"

namespace zp {

// The title a later start looks for; FindWindowW compares titles without
// regard to case, so it finds the window titled "Zarnet Plus".
inline constexpr wchar_t handover_window_title[] = L"Zarnet PLus";
inline constexpr wchar_t main_window_title[] = L"Zarnet Plus";
inline constexpr wchar_t main_window_class[] = L"ZarnetPlusMainWindow";

// The program's own events, posted to the main window and taken by the loop:
// wParam is the event kind, lParam its data (a heap text for drops, the
// client size for a resize).
inline constexpr UINT event_message = WM_APP + 1;
enum class event_kind : WPARAM {
    load, blank, save, quit, close, files_dropped, text_dropped, resized, handed_over, analysis_progress, font_size
};

// Control identifiers of the six buttons, in creation order.
inline constexpr int first_button_id = 101;

// The bytes a WM_COPYDATA record hands over: at most cbData of them, never
// read beyond; none when the record or its data is missing.
std::string_view copy_data_bytes(const COPYDATASTRUCT* data);


// The report view's font: "Courier New" at the point size, or, where that
// font is missing, the system's fixed-pitch font (FIXED_PITCH | FF_MODERN).
HFONT create_control_font(int point_size);

// True when desktop composition is on (DwmIsCompositionEnabled, looked up
// at run time; off when dwmapi.dll or the function is missing).
bool composition_enabled();

class win32_platform final : public shell_platform {
public:
    explicit win32_platform(shell_state& state) : state_(state) {}

    bool another_instance_running() override;
    bool try_send_handover(std::string_view payload) override;
    bool open_main_window(const settings& values) override;
    report_view& report() override { return report_; }
    void run_event_loop(shell_state& state) override;
    window_geometry main_window_geometry() const override;
    void set_report_view_size(int width, int height) override;
    void set_report_font_size(int point_size) override;
    text choose_file(const file_dialog_request& request) override;
    void show_status(text_view line) override;
    void bring_main_window_forward() override;
    void post_file_handed_over() override;
    bool analyses_in_background() const override { return background_analysis; }
    void post_analysis_progress() override;
    text known_folder_path(text_view guid_text) const override { return zp::known_folder_path(guid_text); }
    std::vector<screen_area> available_screen_areas() const override;

    // Closes the mutex handle of a second instance (a first instance keeps it
    // until the process ends).
    void close_instance_lock_of_second_instance();

    // The main window's callback.
    static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    HWND main_window = nullptr;
    HWND status_line = nullptr;
    std::array<HWND, 6> buttons{};
    // Analyses run off the window's thread; tests that look at each step's
    // result at once wait for them where they start instead.
    bool background_analysis = true;

    // Handles one posted event (and takes over its data) in the order of
    // `event_queue`: an event that arrives while another one is being
    // handled (a modal dialog's loop delivers it) waits until that handler
    // has finished, most wait for a running analysis, and once the quit flag
    // is set, no further event is handled.
    void take_event(event_kind kind, LPARAM data);

    // The event of a key or wheel message that the loop takes for itself
    // before the control under the focus sees it: Ctrl+O Load, Ctrl+S Save,
    // Ctrl+Q Quit, Ctrl+plus and Ctrl+minus (main keys or keypad) and
    // Ctrl+wheel the report's font size (`font_steps` set to the step).
    std::optional<event_kind> shortcut_event(const MSG& message, int& font_steps);

private:
    void post_event(event_kind kind, LPARAM data = 0) const;
    // The report view's control, empty, in that place, with its text mode and drop target.
    HWND create_report_control(int left, int top, int width, int height, HFONT font);

    shell_state& state_;
    event_queue queue_{state_};
    rich_report_view report_;
    HANDLE instance_lock_ = nullptr;
    bool second_instance_ = false;
    HFONT font_ = nullptr;
    HFONT report_font_ = nullptr;  // the report view's own font once the keys changed its size
    int wheel_rest_ = 0;           // wheel turns of less than a notch, kept for the next
};

}  // namespace zp
