// The line model on a rich-edit control: an inserted LF ends a line, and the
// window text gives every line break as CR LF. A whole report is streamed
// in at the end in blocks of a few thousand lines with redrawing held back,
// then shown at once: the control's layout grows faster than linearly with
// the size of one insertion and with the number of insertions, and a few
// thousand lines at a time keep both small (a whole report in one insertion
// takes many times longer, also in plain-text mode). The control is in
// plain-text mode without undo, set before any text went in.

#include "desktop/win32/rich_report_view.h"

#include <richedit.h>

#include <algorithm>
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

}  // namespace

void rich_report_view::clear() {
    shown_lines.clear();
    if (control) SetWindowTextW(control, L"");
}

void rich_report_view::append_line(text_view line) {
    if (!control) return;
    const control_lines::insertion insertion = shown_lines.append(GetWindowTextLengthW(control) > 0, line);
    if (!insertion.insert) return;
    const std::wstring inserted = inserted_text(line, insertion.break_first);
    SendMessageW(control, WM_SETREDRAW, FALSE, 0);
    for (std::size_t start = 0; start < inserted.size();) {
        std::size_t end = start;
        for (int lines = 0; end < inserted.size() && lines < lines_per_block; ++end)
            if (inserted[end] == L'\n') ++lines;
        SendMessageW(control, EM_SETSEL, beyond_the_end, beyond_the_end);
        inserted_stream stream{inserted.data() + start, end - start};
        EDITSTREAM reader{reinterpret_cast<DWORD_PTR>(&stream), 0, give_block};
        SendMessageW(control, EM_STREAMIN, SF_TEXT | SF_UNICODE | SFF_SELECTION, reinterpret_cast<LPARAM>(&reader));
        start = end;
    }
    SendMessageW(control, WM_SETREDRAW, TRUE, 0);
    // The frame too: the scroll bars changed while drawing was held back.
    RedrawWindow(control, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
}

std::size_t rich_report_view::line_count() const {
    if (!control) return 0;
    const LRESULT counted = SendMessageW(control, EM_GETLINECOUNT, 0, 0);
    return shown_lines.line_count(GetWindowTextLengthW(control) > 0, counted > 0 ? static_cast<std::size_t>(counted) : 0);
}

void rich_report_view::show_line_at_top(std::size_t line) {
    if (!control) return;
    const LRESULT start = SendMessageW(control, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    if (start < 0) return;
    SendMessageW(control, EM_SETSEL, static_cast<WPARAM>(start), start);
    const LRESULT first = SendMessageW(control, EM_GETFIRSTVISIBLELINE, 0, 0);
    SendMessageW(control, EM_LINESCROLL, 0, static_cast<LPARAM>(line) - first);
}

text rich_report_view::whole_text() const {
    if (!control) return text();
    const int length = GetWindowTextLengthW(control);
    if (length <= 0) return text();
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(control, buffer.data(), length + 1);
    return from_wide(buffer.data(), copied > 0 ? static_cast<std::size_t>(copied) : 0);
}

}  // namespace zp
