// The report view over a rich-edit control: lines are inserted at the end of
// the control's text, and the whole text is the control's window text.
#pragma once

#include <windows.h>

#include "shell/report_view.h"

namespace zp {

class rich_report_view : public report_view {
public:
    void clear() override;
    void append_line(text_view line) override;
    text whole_text() const override;
    std::size_t line_count() const override;
    void show_line_at_top(std::size_t line) override;

    HWND control = nullptr;
    // An empty line appended to an empty control, not yet visible in it.
    control_lines shown_lines;
};

}  // namespace zp
