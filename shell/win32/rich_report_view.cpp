// The line model on a rich-edit control: an inserted LF ends a line, and the
// window text gives every line break as CR LF. A whole report is streamed
// in at the end as one insertion, in large blocks, so the control takes it
// in one pass instead of once per line.

#include "shell/win32/rich_report_view.h"

#include <richedit.h>

#include <algorithm>
#include <cstring>

#include "shell/win32/win32_text.h"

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
    empty_line_pending = false;
    if (control) SetWindowTextW(control, L"");
}

void rich_report_view::append_line(text_view line) {
    if (!control) return;
    const int current_length = GetWindowTextLengthW(control);
    if (current_length == 0 && !empty_line_pending && line.empty()) {
        empty_line_pending = true;
        return;
    }
    const std::wstring inserted = inserted_text(line, current_length > 0 || empty_line_pending);
    empty_line_pending = false;
    // Positions beyond the end are clamped to it, so the window-text length
    // (which counts CR LF as two) always lands at the end.
    SendMessageW(control, EM_SETSEL, static_cast<WPARAM>(current_length), static_cast<LPARAM>(current_length));
    inserted_stream stream{inserted.data(), inserted.size()};
    EDITSTREAM reader{reinterpret_cast<DWORD_PTR>(&stream), 0, give_block};
    SendMessageW(control, EM_STREAMIN, SF_TEXT | SF_UNICODE | SFF_SELECTION, reinterpret_cast<LPARAM>(&reader));
    // The caret after the inserted text, in view.
    SendMessageW(control, EM_SETSEL, static_cast<WPARAM>(-1), static_cast<LPARAM>(-1));
    SendMessageW(control, EM_SCROLLCARET, 0, 0);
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
