// Included files through the source file reader.

#include "files/include_files.h"

#include "files/platform_files.h"
#include "files/source_file.h"

namespace zp {

static_assert(source_byte_limit == max_program_characters,
              "a source file decodes to one character a byte, so one limit serves both");

included_file read_include_file(text_view path) {
    if (path.empty()) return included_file{text(), u"the name is empty"};
    loaded_source loaded = read_source_file(path);
    return included_file{std::move(loaded.source), std::move(loaded.failure)};
}

expanded_program read_whole_program(text_view main_path, text_view main_source) {
    return expand_includes(main_path, main_source, read_include_file);
}

}  // namespace zp
