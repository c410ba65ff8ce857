// The report view over a rich-edit control: lines are inserted at the end of
// the control's text, and the whole text is the control's window text. A
// long text goes in a slice at a time from the message loop, so the window
// repaints and answers while a report of any length fills it.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <functional>

#include "shell/report_view.h"
#include "shell/waiting_text.h"

namespace zp {

class rich_report_view : public report_view {
public:
    // The operations count the lines still to go in as the view's.
    void clear() override;
    void append_line(text_view line) override;
    text whole_text() const override;
    std::size_t line_count() const override;
    void show_line_at_top(std::size_t line) override;

    // True while appended lines are still going into the control.
    bool filling() const { return !waiting.empty(); }

    HWND control = nullptr;
    // Gives an empty control in the place of the one given, which it destroys.
    std::function<HWND(HWND)> replace_control;
    // An empty line appended to an empty control, not yet visible in it.
    control_lines shown_lines;

private:
    static void CALLBACK fill_on_timer(HWND window, UINT, UINT_PTR, DWORD);
    // Inserts the waiting text a block of lines at a time, one block and as
    // many more as fit the duration, the user's selection and scroll
    // position kept.
    void fill_slice(std::chrono::milliseconds duration);
    void show_wanted_top_line();
    bool has_text() const { return GetWindowTextLengthW(control) > 0 || filling(); }

    waiting_text waiting;
    // The line to show at the top once it has gone in.
    std::size_t wanted_top_line = 0;
    bool top_line_wanted = false;
};

}  // namespace zp
