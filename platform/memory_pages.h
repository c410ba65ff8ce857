// Large memory pages for the command, where the system gives them only on
// request.
#pragma once

namespace zp {

// Called first thing in main with main's argv. Where transparent huge pages
// are given only to memory that asks for them, the process starts itself
// again, once, with glibc's allocator asking; elsewhere (and when the start
// fails) it returns and the process goes on as it is.
void start_with_large_pages(char** argv);

}  // namespace zp
