// The report view as a plain-text control: the line model of the analysis
// over a QPlainTextEdit, which also takes dropped plain text.
#pragma once

#include <functional>

#include <QPlainTextEdit>

#include "shell/report_view.h"

namespace zp {

class qt_report_view : public QPlainTextEdit, public report_view {
public:
    explicit qt_report_view(QWidget* parent);

    void clear() override;
    void append_line(text_view line) override;
    text whole_text() const override;
    std::size_t line_count() const override;
    void show_line_at_top(std::size_t line) override;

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
    control_lines shown_lines;
    int wheel_rest = 0;  // a turn of less than a notch, kept for the next
};

}  // namespace zp
