// Reading dragged files and text.

#include "desktop/qt/drop_data.h"

#include <QUrl>

#include "desktop/qt/qt_text.h"

namespace zp {

// Turns the local files of a drag into LF-joined text and answers the drag itself, agreeing to
// nothing but a copy.
text dropped_paths(const QMimeData& data) {
    text joined;
    bool first = true;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile()) continue;
        if (!first) joined.push_back(u'\n');
        joined += from_qstring(url.toLocalFile());
        first = false;
    }
    return joined;
}

bool carries_plain_text(const QMimeData& data) { return !data.hasUrls() && data.hasText(); }

void answer_drag(QDropEvent& event, bool wanted) {
    // possibleActions() is a set of flags: a source that offers only a move is refused.
    if (wanted && (event.possibleActions() & Qt::CopyAction)) {
        event.setDropAction(Qt::CopyAction);
        event.accept();
    } else {
        event.ignore();
    }
}

}  // namespace zp
