// What the two drop targets take from dragged data, and which drags they accept.
#pragma once

#include <QDropEvent>
#include <QMimeData>

#include "text/text.h"

namespace zp {

// The local paths of dragged files, in the order given, joined by LF;
// empty when the data carries no local file.
text dropped_paths(const QMimeData& data);
// Dragged plain text; files are never taken as text.
bool carries_plain_text(const QMimeData& data);
// Accepts the drag with the copy action when `wanted` and copying is offered; refuses it otherwise.
void answer_drag(QDropEvent& event, bool wanted);

}  // namespace zp
