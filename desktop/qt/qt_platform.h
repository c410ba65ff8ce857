// The shell core's platform on Qt: instance lock and hand-over over a local
// socket, the main window, dialogs, status line and the event loop.
//
// desktop/qt/ is the top floor on Linux: everything Qt, on shell/.
#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "desktop/qt/file_dialog.h"
#include "desktop/qt/handover_channel.h"
#include "desktop/qt/main_window.h"
#include "shell/event_queue.h"
#include "shell/shell_platform.h"

namespace zp {

struct shell_state;

using dialog_function = std::function<text(QWidget* owner, const file_dialog_request& request)>;

class qt_platform : public shell_platform {
public:
    // `folder` is the runtime folder holding the instance lock and the hand-over socket.
    qt_platform(shell_state& state, QString folder);
    ~qt_platform() override;

    text known_folder_path(text_view guid_text) const override;

    bool another_instance_running() override;
    bool try_send_handover(std::string_view payload) override;
    text handover_base_folder() const override;
    void report_handover_failure() override;
    std::vector<screen_area> available_screen_areas() const override;

    bool open_main_window(const settings& values) override;
    report_view& report() override;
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

    // The close request of a termination signal: closes any open dialog, so
    // that the handler waiting for it ends, and asks the window to close.
    void request_close();

    // Shows the file dialogs; tests put their own chooser here.
    dialog_function dialog = show_file_dialog;
    // Analyses run off the window's thread; tests that look at each step's
    // result at once wait for them where they start instead.
    bool background_analysis = true;
    main_window* window() const { return main.get(); }

private:
    // Runs the handlers of events in the order of `event_queue`, and ends
    // the loop once one of them has set the quit flag.
    void dispatch(std::function<void()> handler, event_order order = event_order::waits_for_analysis);

    shell_state& state;
    QString folder;
    instance_lock lock;
    std::unique_ptr<main_window> main;
    std::unique_ptr<handover_server> receiver;
    event_queue queue;
};

}  // namespace zp
