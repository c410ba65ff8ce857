// The per-user known folders of the Windows shell.
#pragma once

#include "text/text.h"

namespace zp {

// The folder that the GUID text names ("{...}" form), ending in a backslash,
// or the empty text when the shell cannot tell.
text known_folder_path(text_view guid_text);

}  // namespace zp
