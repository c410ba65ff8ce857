// The report view over a QPlainTextEdit. A short text goes in at once; a
// long one waits in the view and goes in at the end a slice at a time, each
// slice a few milliseconds of whole lines, from the event loop.

#include "desktop/qt/qt_report_view.h"

#include <algorithm>
#include <climits>

#include <QElapsedTimer>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QWheelEvent>

#include "desktop/qt/drop_data.h"
#include "desktop/qt/qt_text.h"

namespace zp {

namespace {

// A text of this many characters or fewer goes in at once; so does each
// piece of a slice, extended to the end of its line.
constexpr std::size_t piece_length = 64 * 1024;
// How long one slice may keep the event loop waiting.
constexpr qint64 slice_milliseconds = 15;

// The text with every line break (CR LF, or LF alone) as one LF, after a
// leading LF when `break_first` is set.
QString inserted_text(text_view line, bool break_first) {
    QString inserted;
    inserted.reserve(static_cast<qsizetype>(line.size()) + 1);
    if (break_first) inserted.append(u'\n');
    for_each_line_part(line, [&inserted, first = true](text_view part) mutable {
        if (!first) inserted.append(u'\n');
        first = false;
        inserted.append(QStringView(part.data(), static_cast<qsizetype>(part.size())));
    });
    return inserted;
}

void append_with_crlf(text& whole, QStringView part) {
    for (QChar c : part) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) whole.append(u"\r\n");
        else whole.push_back(c.unicode());
    }
}

}  // namespace

qt_report_view::qt_report_view(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::StyledPanel);
    setMaximumBlockCount(0);
    setUndoRedoEnabled(false);
    setAcceptDrops(true);
    // The selection stays visible when the view loses the focus.
    QPalette colours = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);
    filler.setSingleShot(true);
    filler.setInterval(0);
    connect(&filler, &QTimer::timeout, this, &qt_report_view::fill_slice);
}

void qt_report_view::clear() {
    filler.stop();
    waiting.clear();
    top_line_wanted = false;
    QPlainTextEdit::clear();
    shown_lines.clear();
}

void qt_report_view::append_line(text_view line) {
    const control_lines::insertion insertion = shown_lines.append(has_text(), line);
    if (!insertion.insert) return;
    if (!filling() && line.size() <= piece_length) {
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(inserted_text(line, insertion.break_first));
        return;
    }
    // Kept as it came; each piece has its line breaks made LFs as it goes in.
    waiting.add(line, insertion.break_first);
    // The first screen goes in at once, the rest from the event loop.
    fill_slice();
}

void qt_report_view::fill_slice() {
    QElapsedTimer slice;
    slice.start();
    QTextCursor end(document());
    while (filling() && slice.elapsed() < slice_milliseconds) {
        // Up to and with the line break after the piece's length, so that a CR LF stays whole.
        const text_view rest = waiting.rest();
        const std::size_t lf = rest.find(u'\n', std::min(rest.size(), piece_length));
        const text_view piece = waiting.take(lf == text_view::npos ? rest.size() : lf + 1);
        end.movePosition(QTextCursor::End);
        end.insertText(inserted_text(piece, false));
    }
    if (filling()) filler.start();
    else waiting.clear();
    show_wanted_top_line();
}

text qt_report_view::whole_text() const {
    if (!has_text()) return text();
    const QString raw = document()->toRawText();
    text whole;
    whole.reserve(static_cast<std::size_t>(raw.size()) + waiting.rest().size() + line_count());
    append_with_crlf(whole, raw);
    waiting.append_with_crlf(whole);
    return whole;
}

std::size_t qt_report_view::line_count() const {
    return shown_lines.line_count(has_text(), static_cast<std::size_t>(document()->blockCount()) + waiting.line_breaks());
}

void qt_report_view::show_line_at_top(std::size_t line) {
    wanted_top_line = line;
    top_line_wanted = true;
    show_wanted_top_line();
}

void qt_report_view::show_wanted_top_line() {
    if (!top_line_wanted) return;
    const QTextBlock block =
        document()->findBlockByNumber(static_cast<int>(std::min<std::size_t>(wanted_top_line, INT_MAX)));
    // A line still to go in is shown once it is in.
    if (!block.isValid() || (filling() && !block.next().isValid())) {
        if (!filling()) top_line_wanted = false;
        return;
    }
    top_line_wanted = false;
    QTextCursor caret(block);
    setTextCursor(caret);
    // Lines are not wrapped: the vertical scroll bar counts lines.
    verticalScrollBar()->setValue(block.blockNumber());
}

void qt_report_view::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QPlainTextEdit::wheelEvent(event);
        return;
    }
    event->accept();
    const int turned = wheel_rest + event->angleDelta().y();
    // The remainder keeps its sign and carries over. With 120 units to a step, three turns of 50
    // add up to 50, 100 and 150: one step, and 30 left.
    wheel_rest = turned % QWheelEvent::DefaultDeltasPerStep;
    if (const int steps = turned / QWheelEvent::DefaultDeltasPerStep; steps != 0 && on_font_step) on_font_step(steps);
}

void qt_report_view::dragEnterEvent(QDragEnterEvent* event) { answer_drag(*event, carries_plain_text(*event->mimeData())); }

void qt_report_view::dragMoveEvent(QDragMoveEvent* event) { answer_drag(*event, carries_plain_text(*event->mimeData())); }

void qt_report_view::dropEvent(QDropEvent* event) {
    answer_drag(*event, carries_plain_text(*event->mimeData()));
    // The base class's dropEvent is not called, so the text reaches the callback without being
    // inserted here.
    if (event->isAccepted() && on_text_dropped) on_text_dropped(from_qstring(event->mimeData()->text()));
}

}  // namespace zp
