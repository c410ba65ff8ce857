// Large memory pages on Windows: they need a privilege few users hold, so
// the command runs in normal pages.

#include "platform/memory_pages.h"

namespace zp {

void start_with_large_pages(char**) {}

}  // namespace zp
