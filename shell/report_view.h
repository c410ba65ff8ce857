// The report view: a sequence of lines with three operations. The desktop
// shells put a window control behind the interface, and `line_report_view`
// is the in-memory line model; `analyse_source` appends a source's report.
#pragma once

#include <vector>

#include "analysis/xref_model.h"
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
    // The number of lines the view holds (one for a view holding one empty line).
    virtual std::size_t line_count() const = 0;
    // Scrolls the view so that the line (counted from 0) stands at the top,
    // or as near to it as the view can scroll, with the caret at its start.
    virtual void show_line_at_top(std::size_t line) = 0;
};

// Calls visit(part) for each part of a text between its line breaks (CR LF,
// or LF alone); once for a text without any.
template <class Visit>
void for_each_line_part(text_view t, Visit visit) {
    for (std::size_t lf = t.find(u'\n'); lf != text_view::npos; lf = t.find(u'\n')) {
        text_view part = t.substr(0, lf);
        if (!part.empty() && part.back() == u'\r') part.remove_suffix(1);
        visit(part);
        t.remove_prefix(lf + 1);
    }
    visit(t);
}

// The parts of a text between its line breaks, as texts.
std::vector<text> split_lines(text_view t);

// The lines are kept in one text, joined by LF, so a long report costs little
// more than its characters.
class line_report_view : public report_view {
public:
    void clear() override;
    void append_line(text_view line) override;
    text whole_text() const override;
    std::size_t line_count() const override { return line_count_; }
    void show_line_at_top(std::size_t) override {}  // no window, nothing scrolls

    std::vector<text> lines() const;
    // Calls visit(line) for every line in order.
    template <class Visit>
    void for_each_line(Visit visit) const {
        if (line_count_ == 0) return;
        text_view rest = content_;  // lines are joined by LF alone; a CR is part of its line
        for (std::size_t lf = rest.find(u'\n'); lf != text_view::npos; lf = rest.find(u'\n')) {
            visit(rest.substr(0, lf));
            rest.remove_prefix(lf + 1);
        }
        visit(rest);
    }

private:
    text content_;
    std::size_t line_count_ = 0;
};

// The rule of a window's report view, whose control holds its lines joined
// by single line breaks: an empty line appended to an empty control shows
// nothing, so it is held until the next line, which then comes after a break.
class control_lines {
public:
    struct insertion {
        bool insert;       // false: nothing to insert now
        bool break_first;  // a line break goes before the inserted text
    };
    insertion append(bool control_has_text, text_view line);
    void clear() { empty_line_held_ = false; }
    // The lines of a control that counts `counted` lines (one when it is
    // empty), the held empty line included.
    std::size_t line_count(bool control_has_text, std::size_t counted) const {
        return control_has_text ? counted : (empty_line_held_ ? 1 : 0);
    }

private:
    bool empty_line_held_ = false;
};

// Appends an empty line, the summary block, an empty line and the table
// text of the source's report, in one insertion. Never clears the view.
void analyse_source(text_view source, report_view& view, const keyword_list& keywords);

}  // namespace zp
