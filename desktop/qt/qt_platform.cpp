// Binding the shell core's handlers to the Qt window and event loop.

#include "desktop/qt/qt_platform.h"

#include <cstdio>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include "shell/events.h"
#include "shell/handover.h"
#include "shell/known_folder.h"
#include "files/platform_files.h"
#include "desktop/qt/close_signals.h"
#include "desktop/qt/qt_text.h"
#include "shell/shell_state.h"

namespace zp {

// Ties the window's callbacks to the shell core: open_main_window builds the window, fills in its
// handlers and starts the hand-over server, and from then on a window event usually becomes a
// closure given to dispatch. That posts it to the event queue with an order telling whether it may
// pass a running analysis, then ends the Qt loop if the quit flag is set. The instance lock and
// the socket path both derive from the one runtime folder. The methods that read or change the
// window dereference it unchecked, so open_main_window has to come first.
qt_platform::qt_platform(shell_state& shell, QString runtime)
    : state(shell), folder(std::move(runtime)), queue(shell) {}

// Counterpart of close_on_termination_signals in open_main_window. It runs in the destructor body,
// so while the window and the queue still exist.
qt_platform::~qt_platform() { forget_termination_signal_target(*this); }

text qt_platform::known_folder_path(text_view guid_text) const {
    guid_record wanted = guid_from_text(guid_text);
    QStandardPaths::StandardLocation location;
    // The generic location is the plain per-user data folder; Qt's application-specific ones would
    // add the organisation and application name to the path.
    if (wanted == guid_from_text(local_app_data_guid)) location = QStandardPaths::GenericDataLocation;
    else if (wanted == guid_from_text(documents_guid)) location = QStandardPaths::DocumentsLocation;
    else return text();
    QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty()) return text();
    // Callers get a path they can append a name to: "/home/u/Documents" becomes
    // "/home/u/Documents/", while a path already ending in a slash stays as it is.
    if (!path.endsWith(u'/')) path.append(u'/');
    return from_qstring(path);
}

bool qt_platform::another_instance_running() {
    // Kept in a member, so that the lock object lives as long as the platform and not just for
    // this call.
    lock = take_instance_lock(folder);
    return lock.another_running;
}

bool qt_platform::try_send_handover(std::string_view payload) {
    // The path comes from the same function and folder as the one open_main_window listens on,
    // which is how the two instances meet.
    return send_handover_message(handover_socket_path(folder), payload);
}

text qt_platform::handover_base_folder() const { return current_folder(); }

void qt_platform::report_handover_failure() {
    std::fputs("zarnetplus: the running Zarnet Plus window did not take the file name (it may be busy, stopped or "
               "unreachable); nothing was shown\n",
               stderr);
}

std::vector<screen_area> qt_platform::available_screen_areas() const {
    std::vector<screen_area> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        const screen_area entry{area.x(), area.y(), area.width(), area.height()};
        // The primary screen goes to the front wherever Qt lists it, and the others keep their
        // order: A, B (primary), C gives B, A, C.
        if (screen == primary) areas.insert(areas.begin(), entry);
        else areas.push_back(entry);
    }
    return areas;
}

bool qt_platform::open_main_window(const settings& values) {
    main = std::make_unique<main_window>(
        window_geometry{values.main_x, values.main_y, values.main_w, values.main_h}, values.font_size);
    window_handlers& on = main->handlers;
    on.load = [this] { dispatch([this] { on_load_pressed(state, *this); }); };
    on.save = [this] { dispatch([this] { on_save_pressed(state, *this); }); };
    // Quit, close and font steps may pass a running analysis; the handlers posted without an order
    // take dispatch's default and wait for it.
    on.quit = [this] { dispatch([this] { on_quit_pressed(state); }, event_order::passes_analysis); };
    on.blank = [this] { dispatch([this] { on_blank_pressed(state); }); };
    on.close = [this] { dispatch([this] { on_close_requested(state); }, event_order::passes_analysis); };
    // The closure owns the paths, because the queue may run it after this callback has returned.
    on.files_dropped = [this](text paths) {
        dispatch([this, paths = std::move(paths)] { on_files_dropped(state, *this, paths); });
    };
    main->report->on_text_dropped = [this](text dropped) {
        dispatch([this, dropped = std::move(dropped)] { on_text_dropped(state, *this, dropped); });
    };
    // Runs at once inside the callback, past the queue and its quit check.
    on.resized = [this](int width, int height) { on_client_resized(*this, width, height); };
    on.font_step = [this](int steps) {
        dispatch([this, steps] { on_font_size_step(state, *this, steps); }, event_order::passes_analysis);
    };

    receiver = std::make_unique<handover_server>();
    // Also called directly; the queue comes in only when post_file_handed_over schedules the
    // follow-up.
    receiver->on_message = [this](std::string payload) { receive_handover(state, *this, payload, payload.size()); };
    const QString socket_path = handover_socket_path(folder);
    if (!fits_socket_address(folder + QStringLiteral("ZarnetPlusHandover")))
        std::fprintf(stderr, "zarnetplus: the runtime folder's path is too long for a socket; hand-overs use %s\n",
                     QFile::encodeName(socket_path).constData());
    // Only a window can be closed in order; before it exists, signals end the
    // process. Whoever finds the socket may signal the instance at once, so
    // the signals are taken first.
    close_on_termination_signals(*this);
    // A failure here costs only the hand-overs: the window is shown all the same and the method
    // still returns true.
    if (!receiver->listen(socket_path))
        std::fprintf(stderr, "zarnetplus: cannot listen for hand-overs at %s; later starts open no file here\n",
                     QFile::encodeName(socket_path).constData());

    main->show();
    main->activateWindow();
    return true;
}

report_view& qt_platform::report() { return *main->report; }

void qt_platform::run_event_loop(shell_state&) {
    // QApplication::quit has no effect before exec has started, so a quit flag set earlier must be
    // caught here or the loop would run on.
    if (state.quit) return;
    QApplication::exec();
}

window_geometry qt_platform::main_window_geometry() const { return main->current_geometry(); }

void qt_platform::set_report_view_size(int width, int height) { main->set_report_size(width, height); }

void qt_platform::set_report_font_size(int point_size) { main->set_report_font_size(point_size); }

text qt_platform::choose_file(const file_dialog_request& request) { return dialog(main.get(), request); }

void qt_platform::show_status(text_view line) { main->show_status(line); }

void qt_platform::bring_main_window_forward() { main->bring_forward(); }

void qt_platform::post_file_handed_over() {
    // Handled from the event loop, after the message has been answered.
    QTimer::singleShot(0, main.get(), [this] { dispatch([this] { on_file_handed_over(state, *this); }); });
}

void qt_platform::post_analysis_progress() {
    // Called from the analysing thread; the handler runs on the window's.
    QMetaObject::invokeMethod(
        main.get(), [this] { dispatch([this] { on_analysis_progress(state, *this); }, event_order::passes_analysis); },
        Qt::QueuedConnection);
}

void qt_platform::request_close() {
    if (!main) return;
    // Takes the same path as a close by the user, through dispatch and ahead of a waiting
    // analysis.
    main->handlers.close();
    // A modal dialog runs a loop of its own, and the close request waits for
    // the handler that opened it: the dialog is cancelled, the handler ends.
    for (QWidget* last = nullptr; QWidget* modal = QApplication::activeModalWidget(); last = modal) {
        // The same widget twice running means it did not go away when asked; stopping here keeps
        // the loop from spinning. With two nested dialogs, the inner is rejected first, then the
        // outer, and a null modal widget ends the loop.
        if (modal == last) break;
        if (auto* open_dialog = qobject_cast<QDialog*>(modal)) open_dialog->reject();
        else modal->close();
    }
}

void qt_platform::dispatch(std::function<void()> handler, event_order order) {
    queue.post(std::move(handler), order);
    // Looked at after every post, whichever handler set the flag.
    if (state.quit) QApplication::quit();
}

}  // namespace zp
