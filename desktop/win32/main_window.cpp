// The main window: frame and geometry, the report font, six buttons,
// the status line, the rich-edit report view and the drop targets; its
// callback turns presses, drops, size changes and the close request into the
// program's events and hands WM_COPYDATA to the hand-over receiver.

#include "desktop/win32/win32_platform.h"

#include <richedit.h>

#include <algorithm>

#include "shell/events.h"
#include "shell/handover.h"
#include "desktop/win32/drop_target.h"
#include "platform/win32/win32_text.h"

namespace zp {

namespace {

// Builds the top-level window with its child controls, measures and adjusts them later, and
// translates window messages into events. open_main_window comes first: it creates the handles and
// the font that the other methods use, and those methods do nothing or return defaults while a
// handle is null. Messages arrive in window_procedure, which finds its platform object in the
// window's user data. Presses, drops, resizes and close requests are posted back to the same
// window as event_message and reach take_event from there, so their handlers never run inside the
// message that caused them. A hand-over is received directly.
constexpr DWORD frame_style = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
// A framed, sizable window sits 5 pixels left of its nominal place while
// desktop composition draws the frame.
constexpr int composition_offset = 5;

// Called only when the enumeration finds a match, so the call itself is the answer; returning 0
// ends the enumeration at the first one.
int CALLBACK note_family(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

// Asks GDI to enumerate just this face name; DEFAULT_CHARSET lets a match in any character set
// count. False also when no screen device context can be had.
bool font_family_installed(const wchar_t* family) {
    HDC screen = GetDC(nullptr);
    if (!screen) return false;
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    // Copies one character less than the array holds; the zeroed structure supplies the terminator
    // even for a name that fills it.
    wcsncpy(wanted.lfFaceName, family, LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(screen, &wanted, note_family, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}


// "RichEdit20W" from RICHED20.DLL, or "RichEdit" from RICHED32.DLL.
const wchar_t* rich_edit_class() {
    if (LoadLibraryW(L"RICHED20.DLL")) return L"RichEdit20W";
    if (LoadLibraryW(L"RICHED32.DLL")) return L"RichEdit";
    return L"RichEdit20W";
}

HWND create_child(const wchar_t* window_class, const wchar_t* caption, DWORD style, int left, int top, int width,
                  int height, HWND parent, int id, HFONT font) {
    // For a child window the menu parameter carries the control's id, which comes back in the low
    // word of WM_COMMAND.
    HWND child = CreateWindowExW(0, window_class, caption, WS_CHILD | WS_VISIBLE | style, left, top, width, height,
                                 parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                 nullptr);
    if (child && font) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

bool register_window_class() {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = win32_platform::window_procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    // A system colour used as a class brush is given as its index plus one.
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = main_window_class;
    // A class that is already registered counts as success, so opening a window again does not
    // fail here.
    return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

HFONT create_control_font(int point_size) {
    HDC screen = GetDC(nullptr);
    const int dots_per_inch = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    // A point is 1/72 inch: 10 points at 96 dots per inch give 960 / 72, rounded to 13 pixels. The
    // height goes to CreateFontW negated, which asks for character height rather than cell height.
    const int height = MulDiv(point_size, dots_per_inch, 72);
    // Without "Courier New" the font mapper would pick a proportional face
    // and the report's columns would not line up.
    const bool named = font_family_installed(L"Courier New");
    return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, named ? DEFAULT_PITCH | FF_DONTCARE : FIXED_PITCH | FF_MODERN,
                       named ? L"Courier New" : L"");
}

// Looks the query up at run time, so a system without dwmapi.dll or without the function answers
// false instead of failing to start.
bool composition_enabled() {
    using is_enabled = HRESULT(WINAPI*)(BOOL*);
    HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
    if (!dwm) return false;
    BOOL enabled = FALSE;
    auto query = reinterpret_cast<is_enabled>(reinterpret_cast<void (*)()>(GetProcAddress(dwm, "DwmIsCompositionEnabled")));
    const bool on = query && query(&enabled) == S_OK && enabled;
    FreeLibrary(dwm);
    return on;
}

bool win32_platform::open_main_window(const settings& values) {
    if (!register_window_class()) return false;
    // Never smaller than the minimum the window keeps when resized.
    const int client_width = std::max(values.main_w, minimum_client_width);
    const int client_height = std::max(values.main_h, minimum_client_height);
    RECT frame{0, 0, client_width, client_height};
    // Grows the client rectangle by the frame and caption. Left and top become negative, which is
    // why the outer size below is taken as right minus left and bottom minus top.
    AdjustWindowRectEx(&frame, frame_style, FALSE, 0);
    // main_window_geometry adds the same offset back, so a position survives saving and reopening:
    // with composition on, 100 opens at 95 and is reported as 100 again.
    const int left = values.main_x - (composition_enabled() ? composition_offset : 0);
    // The last argument, this, reaches window_procedure in WM_NCCREATE and ties the window to its
    // platform object.
    main_window = CreateWindowExW(0, main_window_class, main_window_title, frame_style, left, values.main_y,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), this);
    if (!main_window) return false;

    font_ = create_control_font(values.font_size);
    const window_layout layout = layout_for_client(client_width, client_height);
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        const control_place& place = layout.buttons[k];
        // Ids run upward from first_button_id in button order; the presses table in
        // window_procedure relies on that order.
        buttons[k] = create_child(L"BUTTON", wide(button_captions[k]).c_str(), WS_TABSTOP | BS_PUSHBUTTON, place.left,
                                  place.top, place.width, place.height, main_window, first_button_id + static_cast<int>(k), font_);
    }
    const control_place& status = layout.status;
    status_line = create_child(L"STATIC", L"", SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, status.left, status.top, status.width,
                               status.height, main_window, 0, font_);
    report_.control = create_report_control(layout.report.left, layout.report.top, layout.report.width,
                                            layout.report.height, font_);
    // Swaps the report control for an empty new one in the same place and returns it, null if
    // creation fails. The place and the focus must be read while the old window still exists.
    report_.replace_control = [this](HWND old) {
        RECT place{};
        GetWindowRect(old, &place);
        // Converts both corners from screen coordinates to the main window's client coordinates,
        // which child positions use.
        MapWindowPoints(nullptr, main_window, reinterpret_cast<POINT*>(&place), 2);
        const bool focused = GetFocus() == old;
        // The drop registration belongs to the window handle, so it is withdrawn before that
        // handle goes; create_report_control registers the new one.
        RevokeDragDrop(old);
        DestroyWindow(old);
        HWND replacement = create_report_control(place.left, place.top, place.right - place.left,
                                                 place.bottom - place.top, report_font_ ? report_font_ : font_);
        if (focused && replacement) SetFocus(replacement);
        return replacement;
    };
    // The text is allocated on the heap because it must outlive this call. post_event deletes it
    // if posting fails; otherwise take_event takes ownership.
    register_drop_target(main_window, drop_kind::file_list,
                         [this](text paths) { post_event(event_kind::files_dropped, reinterpret_cast<LPARAM>(new text(std::move(paths)))); });

    ShowWindow(main_window, SW_SHOWNORMAL);
    UpdateWindow(main_window);
    return true;
}

// Used both at start-up and by replace_control, so every setting the report control needs has to
// be made here, or a replacement would lack it.
HWND win32_platform::create_report_control(int left, int top, int width, int height, HFONT font) {
    HWND control = create_child(rich_edit_class(), L"",
                                WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL |
                                    WS_BORDER | ES_NOHIDESEL | ES_WANTRETURN,
                                left, top, width, height, main_window, 0, font);
    if (!control) return nullptr;
    // Plain text, set before any text goes in: no character formats to keep
    // per run, and no undo record of a whole report.
    SendMessageW(control, EM_SETTEXTMODE, TM_PLAINTEXT | TM_SINGLELEVELUNDO | TM_MULTICODEPAGE, 0);
    SendMessageW(control, EM_SETUNDOLIMIT, 0, 0);
    // Raises the text limit, since a rich-edit control's default is far too small for a long
    // report.
    SendMessageW(control, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    SendMessageW(control, EM_SETTARGETDEVICE, 0, 1);  // no wrapping: long lines scroll sideways
    register_drop_target(control, drop_kind::plain_text,
                         [this](text dropped) { post_event(event_kind::text_dropped, reinterpret_cast<LPARAM>(new text(std::move(dropped)))); });
    return control;
}

// Gives the position of the outer frame but the size of the client area, the same mix that
// open_main_window expects. Returns a default geometry when there is no window or it cannot be
// measured.
window_geometry win32_platform::main_window_geometry() const {
    window_geometry geometry;
    RECT frame{}, client{};
    if (!main_window || !GetWindowRect(main_window, &frame) || !GetClientRect(main_window, &client)) return geometry;
    geometry.x = frame.left + (composition_enabled() ? composition_offset : 0);
    geometry.y = frame.top;
    geometry.width = client.right - client.left;
    geometry.height = client.bottom - client.top;
    return geometry;
}

void win32_platform::set_report_view_size(int width, int height) {
    // Only the positions and the status line's height are taken from this layout; the widths and
    // the report's height come from the caller.
    const window_layout layout = layout_for_client(0, 0);
    if (report_.control)
        SetWindowPos(report_.control, nullptr, layout.report.left, layout.report.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (status_line)
        SetWindowPos(status_line, nullptr, layout.status.left, layout.status.top, width, layout.status.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void win32_platform::set_report_font_size(int point_size) {
    if (!report_.control) return;
    HFONT font = create_control_font(point_size);
    if (!font) return;
    // The control gets the new font before the old one is deleted, because it does not own the
    // font and would otherwise be drawing with a deleted handle. font_ is never deleted here: the
    // buttons and the status line still use it.
    SendMessageW(report_.control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (report_font_ && report_font_ != font_) DeleteObject(report_font_);
    report_font_ = font;
}

void win32_platform::show_status(text_view line) {
    if (status_line) SetWindowTextW(status_line, wide(line).c_str());
}

void win32_platform::bring_main_window_forward() {
    if (!main_window) return;
    // Hidden and minimised are separate states and each needs its own call before the window can
    // come to the front.
    if (!IsWindowVisible(main_window)) ShowWindow(main_window, SW_SHOW);
    if (IsIconic(main_window)) ShowWindow(main_window, SW_RESTORE);
    SetForegroundWindow(main_window);
}

LRESULT CALLBACK win32_platform::window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    // Messages sent before WM_NCCREATE find no pointer yet and get the default handling.
    auto* platform = reinterpret_cast<win32_platform*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!platform) return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        const std::string_view bytes = copy_data_bytes(data);
        // Handled at once rather than posted, because the sender's bytes are valid only until this
        // message returns.
        receive_handover(platform->state_, *platform, bytes, bytes.size());
        break;
    }
    case WM_COMMAND:
        // The range check keeps the index into presses between 0 and 5. The three buttons in the
        // middle share one event; id first_button_id + 4, for example, gives save.
        if (HIWORD(wparam) == BN_CLICKED && LOWORD(wparam) >= first_button_id &&
            LOWORD(wparam) < first_button_id + 6) {
            constexpr event_kind presses[] = {event_kind::load,  event_kind::blank, event_kind::blank,
                                              event_kind::blank, event_kind::save,  event_kind::quit};
            platform->post_event(presses[LOWORD(wparam) - first_button_id]);
            return 0;
        }
        break;
    case WM_CLOSE:
        platform->post_event(event_kind::close);
        // Returning without the default handling keeps the window open; DefWindowProcW would
        // destroy it before the close event had been considered.
        return 0;
    case WM_GETMINMAXINFO: {
        // Windows wants the limit as an outer size, so the minimum client size is grown by the
        // same frame style the window was created with.
        RECT frame{0, 0, minimum_client_width, minimum_client_height};
        AdjustWindowRectEx(&frame, frame_style, FALSE, 0);
        auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
        limits->ptMinTrackSize.x = frame.right - frame.left;
        limits->ptMinTrackSize.y = frame.bottom - frame.top;
        return 0;
    }
    case WM_SIZE:
        // lparam packs the client width in the low word and the height in the high word, and
        // take_event unpacks it. A minimised window is skipped, since its size says nothing about
        // the layout.
        if (wparam != SIZE_MINIMIZED) platform->post_event(event_kind::resized, lparam);
        break;
    case event_message:
        // Second half of post_event: wparam holds the kind and lparam its data, whose ownership
        // passes on here.
        platform->take_event(static_cast<event_kind>(wparam), lparam);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

namespace {

BOOL CALLBACK note_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO information{};
    information.cbSize = sizeof information;
    // Returning TRUE carries on with the next monitor, so one that cannot be queried is merely
    // left out.
    if (!GetMonitorInfoW(monitor, &information)) return TRUE;
    auto& areas = *reinterpret_cast<std::vector<screen_area>*>(list);
    const RECT& work = information.rcWork;
    const screen_area area{work.left, work.top, work.right - work.left, work.bottom - work.top};
    // Puts the primary monitor first whatever the enumeration order; the others keep theirs. Areas
    // are work areas, without the taskbar.
    if (information.dwFlags & MONITORINFOF_PRIMARY) areas.insert(areas.begin(), area);
    else areas.push_back(area);
    return TRUE;
}

}  // namespace

std::vector<screen_area> win32_platform::available_screen_areas() const {
    std::vector<screen_area> areas;
    // The callback runs inside this call, so passing the address of a local list is sound.
    EnumDisplayMonitors(nullptr, nullptr, note_monitor, reinterpret_cast<LPARAM>(&areas));
    return areas;
}

}  // namespace zp
