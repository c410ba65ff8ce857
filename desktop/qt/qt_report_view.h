// The report view as a plain-text control: the line model of the analysis
// over a QPlainTextEdit, which also takes dropped plain text. A long text
// goes in a slice at a time from the event loop, so the window repaints and
// answers (Quit among all) while a report of any length fills it.
#pragma once

#include <cstddef>
#include <functional>

#include <QPlainTextEdit>
#include <QTimer>

#include "shell/report_view.h"
#include "shell/waiting_text.h"

namespace zp {

class qt_report_view : public QPlainTextEdit, public report_view {
public:
    explicit qt_report_view(QWidget* parent);

    // The operations count the lines still to go in as the view's.
    void clear() override;
    void append_line(text_view line) override;
    text whole_text() const override;
    std::size_t line_count() const override;
    void show_line_at_top(std::size_t line) override;

    // True while appended lines are still going into the control.
    bool filling() const { return !waiting.empty(); }

    // Called with the text of an accepted drop.
    std::function<void(text)> on_text_dropped;
    // Called for Ctrl+wheel with the notches turned (negative: towards the
    // user), in place of the control's own zoom.
    std::function<void(int steps)> on_font_step;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Inserts the waiting text for a few milliseconds, whole lines at a
    // time, and comes back from the event loop for the rest.
    void fill_slice();
    void show_wanted_top_line();
    bool has_text() const { return !document()->isEmpty() || filling(); }

    control_lines shown_lines;
    int wheel_rest = 0;  // a turn of less than a notch, kept for the next
    waiting_text waiting;
    // The line to show at the top once it has gone in.
    std::size_t wanted_top_line = 0;
    bool top_line_wanted = false;
    QTimer filler;
};

}  // namespace zp
