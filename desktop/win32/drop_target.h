// OLE drop targets: files (CF_HDROP) on the main window, text (Unicode, OEM
// or ANSI) on the report view. Both offer the copy action only and refuse
// every other kind of data.
#pragma once

#include <functional>
#include <optional>

#include <ole2.h>

#include "text/text.h"

namespace zp {

enum class drop_kind { file_list, plain_text };

// The dropped file paths in the platform's order, joined by LF; nothing when
// the data holds no file list.
std::optional<text> dropped_files(IDataObject* data);
// The dropped text, Unicode first, then OEM, then ANSI; nothing when the data
// holds no text.
std::optional<text> dropped_text(IDataObject* data);

// Registers a drop target of that kind for the window; `dropped` gets the
// files (LF-joined) or the text. Needs OLE initialised on this thread.
bool register_drop_target(HWND window, drop_kind kind, std::function<void(text)> dropped);

}  // namespace zp
