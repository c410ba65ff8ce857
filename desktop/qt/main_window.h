// The main window: six buttons, the status line and the report view; it
// turns presses, drops, size changes and the close request into calls of
// the bound handlers.
#pragma once

#include <array>
#include <functional>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "desktop/qt/qt_report_view.h"
#include "shell/shell_platform.h"
#include "shell/window_layout.h"
#include "text/text.h"

namespace zp {

struct window_handlers {
    std::function<void()> load, save, quit, blank, close;
    std::function<void(text)> files_dropped;
    std::function<void(int width, int height)> resized;
    std::function<void(int steps)> font_step;
};

class main_window : public QWidget {
public:
    main_window(const window_geometry& geometry, int font_size);

    // The frame's top-left corner and the client size, as opened.
    window_geometry current_geometry() const;
    // Shows the whole message, elided in the middle (the whole text then as
    // tooltip) when it does not fit the status line.
    void show_status(text_view message);
    // The report view's font at this size; the buttons keep theirs.
    void set_report_font_size(int point_size);
    // The report view at (10, 50) in this size, the status line as wide.
    void set_report_size(int width, int height);
    // Shown, restored when minimised, raised and activated.
    void bring_forward();

    qt_report_view* report;
    QLabel* status;
    std::array<QPushButton*, 6> buttons{};  // Load, three blanks, Save, Quit
    window_handlers handlers;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool wants_files(const QDropEvent& event) const;
    void fit_status();
    QString status_text;
};

// "Courier New" at the point size, or the system's fixed-width font when it is missing.
QFont control_font(int point_size);

}  // namespace zp
