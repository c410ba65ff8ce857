// The event loop: the message loop of the UI thread. The program's own events
// are posted to the main window, whose callback calls the shell core's
// handler for each (handle_event), one at a time in the order posted.

#include <memory>

#include "shell/events.h"
#include "shell/win32/win32_platform.h"

namespace zp {

namespace {

void discard_event_data(event_kind kind, LPARAM data) {
    if (kind == event_kind::files_dropped || kind == event_kind::text_dropped) delete reinterpret_cast<text*>(data);
}

}  // namespace

void win32_platform::post_event(event_kind kind, LPARAM data) const {
    if (!main_window || !PostMessageW(main_window, event_message, static_cast<WPARAM>(kind), data))
        discard_event_data(kind, data);
}

void win32_platform::post_file_handed_over() { post_event(event_kind::handed_over); }

void win32_platform::handle_event(event_kind kind, LPARAM data) {
    switch (kind) {
    case event_kind::load: on_load_pressed(state_, *this); break;
    case event_kind::blank: on_blank_pressed(state_); break;
    case event_kind::save: on_save_pressed(state_, *this); break;
    case event_kind::quit: on_quit_pressed(state_); break;
    case event_kind::close: on_close_requested(state_); break;
    case event_kind::files_dropped: {
        std::unique_ptr<text> paths(reinterpret_cast<text*>(data));
        on_files_dropped(state_, *this, *paths);
        break;
    }
    case event_kind::text_dropped: {
        std::unique_ptr<text> dropped(reinterpret_cast<text*>(data));
        on_text_dropped(state_, *this, *dropped);
        break;
    }
    case event_kind::resized: on_client_resized(*this, LOWORD(data), HIWORD(data)); break;
    case event_kind::handed_over: on_file_handed_over(state_, *this); break;
    }
}

void win32_platform::take_event(event_kind kind, LPARAM data) {
    pending_events_.push_back(pending_event{kind, data});
    if (handling_event_) return;
    handling_event_ = true;
    while (!pending_events_.empty()) {
        const pending_event next = pending_events_.front();
        pending_events_.pop_front();
        if (state_.quit) discard_event_data(next.kind, next.data);
        else handle_event(next.kind, next.data);
    }
    handling_event_ = false;
}

void win32_platform::run_event_loop(shell_state& state) {
    MSG message{};
    while (!state.quit) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) break;  // WM_QUIT from the system: nothing is left to wait for
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace zp
