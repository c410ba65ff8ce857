// Building the main window and forwarding its events.

#include "desktop/qt/main_window.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFontDatabase>
#include <QMimeData>
#include <QResizeEvent>
#include <QShortcut>

#include "desktop/qt/drop_data.h"
#include "desktop/qt/qt_text.h"

namespace zp {

// Lays out the buttons, status line and report view as direct children of the window and turns
// input into calls of the bound handlers. Each handler is looked up when its event arrives, so
// handlers can be bound after construction, and an empty one is skipped. The report view does not
// follow a resize by itself: resizeEvent passes the new client size out, and set_report_size
// applies whatever size it is given.
QFont control_font(int point_size) {
    QFont font = QFontDatabase::families().contains(QStringLiteral("Courier New"))
                     ? QFont(QStringLiteral("Courier New"))
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (point_size > 0) font.setPointSize(point_size);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

main_window::main_window(const window_geometry& geometry, int font_size)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Zarnet Plus"));
    setFont(control_font(font_size));
    const window_layout layout = layout_for_client(geometry.width, geometry.height);
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        buttons[k] = new QPushButton(to_qstring(button_captions[k]), this);
        const control_place& place = layout.buttons[k];
        buttons[k]->setGeometry(place.left, place.top, place.width, place.height);
        buttons[k]->setAutoDefault(false);
    }
    status = new QLabel(this);
    // Plain text keeps markup in a message, such as "<b>" in a file name, from being rendered.
    status->setTextFormat(Qt::PlainText);
    report = new qt_report_view(this);
    report->move(layout.report.left, layout.report.top);
    status->move(layout.status.left, layout.status.top);
    // Sizes the status line as well, so both widgets must exist by now.
    set_report_size(layout.report.width, layout.report.height);
    setAcceptDrops(true);
    setMinimumSize(minimum_client_width, minimum_client_height);

    auto call = [](const std::function<void()>& handler) {
        if (handler) handler();
    };
    connect(buttons[0], &QPushButton::clicked, this, [this, call] { call(handlers.load); });
    for (std::size_t k = 1; k <= 3; ++k)
        connect(buttons[k], &QPushButton::clicked, this, [this, call] { call(handlers.blank); });
    connect(buttons[4], &QPushButton::clicked, this, [this, call] { call(handlers.save); });
    connect(buttons[5], &QPushButton::clicked, this, [this, call] { call(handlers.quit); });

    // The keys work wherever the focus is in the window, the report view included.
    const auto on_keys = [this](QKeySequence keys, std::function<void()> act) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, std::move(act));
    };
    on_keys(QKeySequence(Qt::CTRL | Qt::Key_O), [this, call] { call(handlers.load); });
    on_keys(QKeySequence(Qt::CTRL | Qt::Key_S), [this, call] { call(handlers.save); });
    on_keys(QKeySequence(Qt::CTRL | Qt::Key_Q), [this, call] { call(handlers.quit); });
    // Returns a closure with its own copy of the step, so one helper serves both directions.
    const auto step = [this](int steps) {
        return [this, steps] {
            if (handlers.font_step) handlers.font_step(steps);
        };
    };
    // Ctrl+= is Ctrl+plus without Shift on many keyboards.
    for (QKeyCombination keys : {Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::Key_Equal}) on_keys(QKeySequence(keys), step(1));
    on_keys(QKeySequence(Qt::CTRL | Qt::Key_Minus), step(-1));
    // Steps that start in the report view take the same route as the shortcuts.
    report->on_font_step = [this](int steps) {
        if (handlers.font_step) handlers.font_step(steps);
    };

    resize(geometry.width, geometry.height);
    move(geometry.x, geometry.y);
}

// pos() includes the frame while width() and height() leave it out. The constructor's move() and
// resize() use the same mix, so a geometry read here can be passed back in unchanged.
window_geometry main_window::current_geometry() const {
    QPoint frame = pos();
    return window_geometry{frame.x(), frame.y(), width(), height()};
}

void main_window::show_status(text_view message) {
    status_text = to_qstring(message);
    fit_status();
}

// Elides from status_text and not from the label, so a wider line brings back what was cut. The
// tooltip is cleared when the whole message fits.
void main_window::fit_status() {
    const QString shown = status->fontMetrics().elidedText(status_text, Qt::ElideMiddle, status->width());
    status->setText(shown);
    status->setToolTip(shown == status_text ? QString() : status_text);
}

void main_window::set_report_font_size(int point_size) { report->setFont(control_font(point_size)); }

void main_window::set_report_size(int width, int height) {
    report->resize(std::max(width, 0), std::max(height, 0));
    // The width follows the report, with a negative one counting as 0; the height is taken from
    // the layout, whatever the report's size.
    status->resize(std::max(width, 0), layout_for_client(0, 0).status.height);
    fit_status();
}

void main_window::bring_forward() {
    if (!isVisible()) show();
    // Clears the minimised flag alone, so a window that was maximised before comes back maximised.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void main_window::closeEvent(QCloseEvent* event) {
    // The window lives until the process ends; closing only asks to quit.
    event->ignore();
    if (handlers.close) handlers.close();
}

void main_window::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The size of a minimised window is not passed on, so the report view keeps the one it had.
    if (isMinimized()) return;
    if (handlers.resized) handlers.resized(event->size().width(), event->size().height());
}

// The event position and the report's geometry are both in window coordinates, because the report
// is a direct child. A drag that holds only web links yields no local path and is refused.
bool main_window::wants_files(const QDropEvent& event) const {
    // Files dragged over the report view are refused there, not taken by the window.
    if (report->geometry().contains(event.position().toPoint())) return false;
    return !dropped_paths(*event.mimeData()).empty();
}

void main_window::dragEnterEvent(QDragEnterEvent* event) { answer_drag(*event, wants_files(*event)); }

// Judged again on every move, because the answer depends on the position: it changes as the
// pointer crosses the edge of the report view.
void main_window::dragMoveEvent(QDragMoveEvent* event) { answer_drag(*event, wants_files(*event)); }

void main_window::dropEvent(QDropEvent* event) {
    answer_drag(*event, wants_files(*event));
    // The accepted state was just set by answer_drag, so a drop without the copy action does not
    // reach the handler.
    if (event->isAccepted() && handlers.files_dropped) handlers.files_dropped(dropped_paths(*event->mimeData()));
}

}  // namespace zp
