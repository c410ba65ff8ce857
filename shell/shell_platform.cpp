// The default services of a desktop platform.

#include "shell/shell_platform.h"

#include "files/platform_files.h"

namespace zp {

text shell_platform::program_file_path() const { return zp::program_file_path(); }

text shell_platform::handover_base_folder() const { return text(); }

std::vector<screen_area> shell_platform::available_screen_areas() const { return {}; }

}  // namespace zp
