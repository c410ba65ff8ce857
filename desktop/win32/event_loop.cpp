// The event loop: the message loop of the UI thread. The program's own events
// are posted to the main window, whose callback hands each to the event
// queue, which calls the shell core's handler for it in turn. The analysing
// thread posts its progress the same way.

#include <memory>

#include "shell/events.h"
#include "desktop/win32/win32_platform.h"

namespace zp {

namespace {

void discard_event_data(event_kind kind, LPARAM data) {
    if (kind == event_kind::files_dropped || kind == event_kind::text_dropped) delete reinterpret_cast<text*>(data);
}

// Quit, the close request, a resize and the analysis's own event are not held
// back by a running analysis.
event_order order_of(event_kind kind) {
    switch (kind) {
    case event_kind::quit:
    case event_kind::close:
    case event_kind::resized:
    case event_kind::font_size:
    case event_kind::analysis_progress: return event_order::passes_analysis;
    default: return event_order::waits_for_analysis;
    }
}

}  // namespace

void win32_platform::post_event(event_kind kind, LPARAM data) const {
    if (!main_window || !PostMessageW(main_window, event_message, static_cast<WPARAM>(kind), data))
        discard_event_data(kind, data);
}

void win32_platform::post_file_handed_over() { post_event(event_kind::handed_over); }

void win32_platform::post_analysis_progress() { post_event(event_kind::analysis_progress); }

void win32_platform::take_event(event_kind kind, LPARAM data) {
    std::function<void()> handler;
    switch (kind) {
    case event_kind::load: handler = [this] { on_load_pressed(state_, *this); }; break;
    case event_kind::blank: handler = [this] { on_blank_pressed(state_); }; break;
    case event_kind::save: handler = [this] { on_save_pressed(state_, *this); }; break;
    case event_kind::quit: handler = [this] { on_quit_pressed(state_); }; break;
    case event_kind::close: handler = [this] { on_close_requested(state_); }; break;
    case event_kind::files_dropped: {
        std::shared_ptr<text> paths(reinterpret_cast<text*>(data));
        handler = [this, paths] { on_files_dropped(state_, *this, *paths); };
        break;
    }
    case event_kind::text_dropped: {
        std::shared_ptr<text> dropped(reinterpret_cast<text*>(data));
        handler = [this, dropped] { on_text_dropped(state_, *this, *dropped); };
        break;
    }
    case event_kind::resized:
        handler = [this, data] { on_client_resized(*this, LOWORD(data), HIWORD(data)); };
        break;
    case event_kind::handed_over: handler = [this] { on_file_handed_over(state_, *this); }; break;
    case event_kind::analysis_progress: handler = [this] { on_analysis_progress(state_, *this); }; break;
    case event_kind::font_size: {
        const int steps = static_cast<int>(data);
        handler = [this, steps] { on_font_size_step(state_, *this, steps); };
        break;
    }
    }
    if (state_.quit) return;  // the handler goes unrun, and with it the event's data
    queue_.post(std::move(handler), order_of(kind));
}

std::optional<event_kind> win32_platform::shortcut_event(const MSG& message, int& font_steps) {
    if (!main_window || (message.hwnd != main_window && !IsChild(main_window, message.hwnd))) return std::nullopt;
    if ((GetKeyState(VK_CONTROL) & 0x8000) == 0 || (GetKeyState(VK_MENU) & 0x8000) != 0) return std::nullopt;
    if (message.message == WM_MOUSEWHEEL) {
        // The control would zoom by itself; the size goes through the settings instead.
        const int turned = wheel_rest_ + GET_WHEEL_DELTA_WPARAM(message.wParam);
        font_steps = turned / WHEEL_DELTA;
        wheel_rest_ = turned % WHEEL_DELTA;
        return event_kind::font_size;
    }
    if (message.message != WM_KEYDOWN) return std::nullopt;
    switch (message.wParam) {
    case 'O': return event_kind::load;
    case 'S': return event_kind::save;
    case 'Q': return event_kind::quit;
    case VK_OEM_PLUS:
    case VK_ADD: font_steps = 1; return event_kind::font_size;
    case VK_OEM_MINUS:
    case VK_SUBTRACT: font_steps = -1; return event_kind::font_size;
    default: return std::nullopt;
    }
}

void win32_platform::run_event_loop(shell_state& state) {
    MSG message{};
    while (!state.quit) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) break;  // WM_QUIT from the system: nothing is left to wait for
        int font_steps = 0;
        if (const std::optional<event_kind> shortcut = shortcut_event(message, font_steps)) {
            if (*shortcut != event_kind::font_size || font_steps != 0) post_event(*shortcut, font_steps);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace zp
