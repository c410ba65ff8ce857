// The line model on a rich-edit control: an inserted LF ends a line, and the
// window text gives every line break as CR LF.

#include "shell/win32/rich_report_view.h"

#include "shell/win32/win32_text.h"

namespace zp {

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
    const std::wstring inserted = (current_length > 0 || empty_line_pending) ? L"\n" + wide(line) : wide(line);
    empty_line_pending = false;
    // Positions beyond the end are clamped to it, so the window-text length
    // (which counts CR LF as two) always lands at the end.
    SendMessageW(control, EM_SETSEL, static_cast<WPARAM>(current_length), static_cast<LPARAM>(current_length));
    SendMessageW(control, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(inserted.c_str()));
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
