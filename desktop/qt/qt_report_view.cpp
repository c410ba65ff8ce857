// The report view over a QPlainTextEdit. Appending inserts the whole text in
// one edit, so a report of any length goes in at once.

#include "desktop/qt/qt_report_view.h"

#include <climits>

#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QWheelEvent>

#include "desktop/qt/drop_data.h"
#include "desktop/qt/qt_text.h"

namespace zp {

// Keeps the analysis report in a plain-text control and passes user input on through two
// callbacks. Text enters through append_line, where shown_lines decides about line breaks and the
// document holds the characters; the two must change together, since line_count combines them.
// whole_text turns the document's separators back into CR LF. Ctrl+wheel and dropped text go to
// the callbacks and leave the document alone.
qt_report_view::qt_report_view(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::StyledPanel);
    setMaximumBlockCount(0);
    // Without this the document would record an undo step for appended text and grow with it.
    setUndoRedoEnabled(false);
    setAcceptDrops(true);
    // The selection stays visible when the view loses the focus.
    QPalette colours = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);
}

void qt_report_view::clear() {
    QPlainTextEdit::clear();
    // Reset along with the document, or the next append would be judged by lines no longer shown.
    shown_lines.clear();
}

void qt_report_view::append_line(text_view line) {
    const control_lines::insertion insertion = shown_lines.append(!document()->isEmpty(), line);
    if (!insertion.insert) return;
    // One pass over the text: every line break (CR LF or LF) becomes one LF.
    QString inserted;
    // One unit more than the line covers the leading break; inner breaks only shrink or keep their
    // length.
    inserted.reserve(static_cast<qsizetype>(line.size()) + 1);
    if (insertion.break_first) inserted.append(u'\n');
    // The flag lives in the mutable lambda across the parts, so LF goes between them only: "a", CR
    // LF, "b" becomes "a", LF, "b".
    for_each_line_part(line, [&inserted, first = true](text_view part) mutable {
        if (!first) inserted.append(u'\n');
        first = false;
        inserted.append(QStringView(part.data(), static_cast<qsizetype>(part.size())));
    });
    // insertText replaces what its cursor has selected; this separate cursor selects nothing, so a
    // selection made by the user is not overwritten.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(inserted);
}

text qt_report_view::whole_text() const {
    if (document()->isEmpty()) return text();
    QString raw = document()->toRawText();
    text whole;
    // Each separator grows from one unit to two, and the block count bounds the block separators:
    // three one-letter blocks are 5 raw units, need 7 and reserve 8.
    whole.reserve(static_cast<std::size_t>(raw.size()) + static_cast<std::size_t>(document()->blockCount()));
    for (QChar c : raw) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) whole.append(u"\r\n");
        else whole.push_back(c.unicode());
    }
    return whole;
}

std::size_t qt_report_view::line_count() const {
    // An empty document still counts one block, so emptiness is passed separately.
    return shown_lines.line_count(!document()->isEmpty(), static_cast<std::size_t>(document()->blockCount()));
}

void qt_report_view::show_line_at_top(std::size_t line) {
    // Clamped before the cast, so a huge line number cannot turn negative; a line past the end
    // yields an invalid block and the view stays put.
    const QTextBlock block = document()->findBlockByNumber(static_cast<int>(std::min<std::size_t>(line, INT_MAX)));
    if (!block.isValid()) return;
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
