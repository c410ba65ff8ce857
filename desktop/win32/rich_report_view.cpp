// The line model on a rich-edit control: an inserted LF ends a line, and the
// window text gives every line break as CR LF. A whole report is streamed
// in at the end in blocks of a few thousand lines with redrawing held back,
// then shown at once: the control's layout grows faster than linearly with
// the size of one insertion and with the number of insertions, and a few
// thousand lines at a time keep both small (a whole report in one insertion
// takes many times longer, also in plain-text mode). A text of more than one
// block waits in the view and goes in from the message loop, on a timer,
// some milliseconds of blocks at a time. The control is in plain-text mode
// without undo, set before any text went in.

#include "desktop/win32/rich_report_view.h"

#include <richedit.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/win32/win32_text.h"

namespace zp {

namespace {

// The text with every line break (CR LF, or LF alone) as one LF, after a
// leading LF when `after_line` is set.
std::wstring inserted_text(text_view line, bool after_line) {
    std::wstring inserted;
    inserted.reserve(line.size() + 1);
    if (after_line) inserted.push_back(L'\n');
    bool first = true;
    for_each_line_part(line, [&](text_view part) {
        if (!first) inserted.push_back(L'\n');
        first = false;
        inserted.append(reinterpret_cast<const wchar_t*>(part.data()), part.size());
    });
    return inserted;
}

constexpr int lines_per_block = 2000;
// A position the control clamps to the end of its text.
constexpr int beyond_the_end = 0x7FFFFFFF;
// A control holding more characters than this is replaced when cleared.
constexpr int replaced_above = 64 * 1024;
// How long one slice may keep the message loop waiting.
constexpr std::chrono::milliseconds slice_time{50};
// The control's property that leads its fill timer to the view.
constexpr wchar_t view_property[] = L"ZarnetPlusReportView";
constexpr UINT_PTR fill_timer = 1;

// The stream the control reads the inserted text from.
struct inserted_stream {
    const wchar_t* next;
    std::size_t units_left;
};

DWORD CALLBACK give_block(DWORD_PTR cookie, LPBYTE buffer, LONG wanted_bytes, LONG* given_bytes) {
    auto* stream = reinterpret_cast<inserted_stream*>(cookie);
    const std::size_t units = std::min(stream->units_left, static_cast<std::size_t>(wanted_bytes) / sizeof(wchar_t));
    std::memcpy(buffer, stream->next, units * sizeof(wchar_t));
    stream->next += units;
    stream->units_left -= units;
    *given_bytes = static_cast<LONG>(units * sizeof(wchar_t));
    return 0;
}

// The end of the block of lines that starts at `start`: after its last LF,
// so that a CR LF stays whole.
std::size_t block_end(text_view lines, std::size_t start) {
    std::size_t end = start;
    for (int breaks = 0; end < lines.size() && breaks < lines_per_block; ++end)
        if (lines[end] == u'\n') ++breaks;
    return end;
}

void insert_at_end(HWND control, const wchar_t* from, std::size_t units) {
    SendMessageW(control, EM_SETSEL, beyond_the_end, beyond_the_end);
    inserted_stream stream{from, units};
    EDITSTREAM reader{reinterpret_cast<DWORD_PTR>(&stream), 0, give_block};
    SendMessageW(control, EM_STREAMIN, SF_TEXT | SF_UNICODE | SFF_SELECTION, reinterpret_cast<LPARAM>(&reader));
}

// Scrolls the control so that the line stands at the top, or as near as it
// can scroll: the control scrolls by its default line height, and
// corrects what its lines' own heights make of that.
void scroll_to_top_line(HWND control, LRESULT line) {
    for (int tries = 0; tries < 3; ++tries) {
        const LRESULT lines = line - SendMessageW(control, EM_GETFIRSTVISIBLELINE, 0, 0);
        if (lines == 0 || !SendMessageW(control, EM_LINESCROLL, 0, lines)) return;
    }
}

void redraw_after_insertion(HWND control) {
    SendMessageW(control, WM_SETREDRAW, TRUE, 0);
    // The frame too: the scroll bars changed while drawing was held back.
    RedrawWindow(control, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
}

}  // namespace

void rich_report_view::clear() {
    shown_lines.clear();
    waiting.clear();
    top_line_wanted = false;
    if (!control) return;
    KillTimer(control, fill_timer);
    // The control takes many times longer to let a long text go than to
    // take it in: it is replaced by an empty one instead.
    if (replace_control && GetWindowTextLengthW(control) > replaced_above) {
        control = replace_control(control);
        return;
    }
    SetWindowTextW(control, L"");
}

void rich_report_view::append_line(text_view line) {
    if (!control) return;
    const control_lines::insertion insertion = shown_lines.append(has_text(), line);
    if (!insertion.insert) return;
    if (!filling() && block_end(line, 0) == line.size()) {
        const std::wstring inserted = inserted_text(line, insertion.break_first);
        SendMessageW(control, WM_SETREDRAW, FALSE, 0);
        insert_at_end(control, inserted.data(), inserted.size());
        redraw_after_insertion(control);
        return;
    }
    // Kept as it came; each block has its line breaks made LFs as it goes in.
    waiting.add(line, insertion.break_first);
    // The first block, a screen and more, goes in at once; the rest from the message loop.
    fill_slice(std::chrono::milliseconds(0));
    if (filling()) {
        SetPropW(control, view_property, this);
        SetTimer(control, fill_timer, USER_TIMER_MINIMUM, fill_on_timer);
    }
}

void CALLBACK rich_report_view::fill_on_timer(HWND window, UINT, UINT_PTR, DWORD) {
    auto* view = static_cast<rich_report_view*>(GetPropW(window, view_property));
    if (view && view->control == window && view->filling()) view->fill_slice(slice_time);
    else KillTimer(window, fill_timer);
}

void rich_report_view::fill_slice(std::chrono::milliseconds duration) {
    const auto started = std::chrono::steady_clock::now();
    CHARRANGE selected{};
    SendMessageW(control, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selected));
    // The scroll position as the first line shown and the horizontal bar's
    // place: the control's own scroll position has 16 bits only.
    const LRESULT first_shown = SendMessageW(control, EM_GETFIRSTVISIBLELINE, 0, 0);
    SCROLLINFO sideways{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(control, SB_HORZ, &sideways);
    SendMessageW(control, WM_SETREDRAW, FALSE, 0);
    do {
        const text_view block = waiting.take(block_end(waiting.rest(), 0));
        const std::wstring inserted = inserted_text(block, false);
        insert_at_end(control, inserted.data(), inserted.size());
    } while (filling() && std::chrono::steady_clock::now() - started < duration);
    SendMessageW(control, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selected));
    scroll_to_top_line(control, first_shown);
    SCROLLINFO now_sideways{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(control, SB_HORZ, &now_sideways);
    if (now_sideways.nPos != sideways.nPos)
        SendMessageW(control, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, std::clamp(sideways.nPos, 0, 0xFFFF)), 0);
    redraw_after_insertion(control);
    if (!filling()) {
        KillTimer(control, fill_timer);
        waiting.clear();
    }
    show_wanted_top_line();
}

std::size_t rich_report_view::line_count() const {
    if (!control) return 0;
    const LRESULT counted = SendMessageW(control, EM_GETLINECOUNT, 0, 0);
    return shown_lines.line_count(has_text(), (counted > 0 ? static_cast<std::size_t>(counted) : 0) + waiting.line_breaks());
}

void rich_report_view::show_line_at_top(std::size_t line) {
    if (!control) return;
    wanted_top_line = line;
    top_line_wanted = true;
    show_wanted_top_line();
}

void rich_report_view::show_wanted_top_line() {
    if (!top_line_wanted) return;
    const LRESULT lines_in = SendMessageW(control, EM_GETLINECOUNT, 0, 0);
    // A line still to go in is shown once it is in (the last line in may yet grow).
    if (filling() && static_cast<LRESULT>(wanted_top_line) + 1 >= lines_in) return;
    top_line_wanted = false;
    const LRESULT start = SendMessageW(control, EM_LINEINDEX, static_cast<WPARAM>(wanted_top_line), 0);
    if (start < 0) return;
    SendMessageW(control, EM_SETSEL, static_cast<WPARAM>(start), start);
    scroll_to_top_line(control, static_cast<LRESULT>(wanted_top_line));
}

text rich_report_view::whole_text() const {
    if (!control) return text();
    const int length = GetWindowTextLengthW(control);
    std::wstring buffer(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
    const int copied = length > 0 ? GetWindowTextW(control, buffer.data(), length + 1) : 0;
    text whole = from_wide(buffer.data(), copied > 0 ? static_cast<std::size_t>(copied) : 0);
    waiting.append_with_crlf(whole);
    return whole;
}

}  // namespace zp
