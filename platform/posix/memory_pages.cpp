// Large memory pages on Linux. A big program's analysis touches a few
// hundred megabytes of fresh memory; in 4 KB pages a third of its time goes
// to page faults. Where the kernel's transparent huge pages are set to
// "madvise", glibc's allocator asks for them when its tunable
// glibc.malloc.hugetlb is 1, and it reads tunables only as a process starts:
// so the command starts itself again with the tunable set. Tunables the user
// has set are left as they are.

#include "platform/memory_pages.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace zp {
namespace {

constexpr const char* tunables_variable = "GLIBC_TUNABLES";
constexpr const char* large_pages_tunable = "glibc.malloc.hugetlb=1";

bool huge_pages_only_on_request() {
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(setting, modes);
    return modes.find("[madvise]") != std::string::npos;
}

}  // namespace

void start_with_large_pages(char** argv) {
    if (const char* tunables = std::getenv(tunables_variable); tunables != nullptr) {
        // Started again: what the command runs (Graphviz) starts as usual.
        if (std::strcmp(tunables, large_pages_tunable) == 0) ::unsetenv(tunables_variable);
        return;
    }
    if (!huge_pages_only_on_request()) return;
    // The program by its own name, which the process is then known by (not "exe").
    std::string program(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", program.data(), program.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= program.size()) return;
    program.resize(static_cast<std::size_t>(length));
    if (::setenv(tunables_variable, large_pages_tunable, 0) != 0) return;
    ::execv(program.c_str(), argv);
    ::unsetenv(tunables_variable);
}

}  // namespace zp
