// Names of a program's files as seen from its main file's folder, as the
// site, the language server and SARIF show them.
#pragma once

#include "text/text.h"

namespace zp {

// The path of `file` as seen from the folder of `main`: both as the include
// expansion resolved them, with "/" between folders. Paths on different
// drives ("C:/..." and "D:/..."), and paths below a ".." of `main` whose way
// back down is not known, stay whole.
text relative_file_name(text_view file, text_view main);

}  // namespace zp
