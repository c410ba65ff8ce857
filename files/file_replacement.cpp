// Replacing a file whole through a temporary file, on every platform.

#include "files/platform_files.h"

namespace zp {

bool replace_file_atomically(text_view name, std::string_view bytes) {
    file_replacement file;
    if (!begin_replacement(file, name).empty()) return false;
    if (!write_replacement(file, bytes).empty()) {
        abandon_replacement(file);
        return false;
    }
    return commit_replacement(file).empty();
}

}  // namespace zp
