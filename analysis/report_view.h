// The report view: a sequence of lines with three operations. The analysis
// only appends; the desktop shells put a window control behind the interface,
// and `line_report_view` is the in-memory line model.
#pragma once

#include <vector>

#include "text/text.h"

namespace zp {

class report_view {
public:
    virtual ~report_view() = default;
    virtual void clear() = 0;
    // Line breaks inside the text (CR LF, or LF alone) split it into several lines.
    virtual void append_line(text_view line) = 0;
    // All lines joined by CR LF, no line break after the last.
    virtual text whole_text() const = 0;
};

// The parts of a text between its line breaks (CR LF, or LF alone); one part for a text without any.
std::vector<text> split_lines(text_view t);

// Lines joined by CR LF.
text join_lines(const std::vector<text>& lines);

class line_report_view : public report_view {
public:
    void clear() override;
    void append_line(text_view line) override;
    text whole_text() const override;

    std::vector<text> lines;
};

}  // namespace zp
