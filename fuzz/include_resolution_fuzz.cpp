// Hostile #INCLUDE names ("..", absolute paths, drive prefixes, runs of
// separators, links out, FIFOs, control characters) resolved in a real
// program folder and read through the include roots: a name that climbs out
// never lies inside a root lexically, and nothing outside the program's
// folder is ever read, whatever the name.
//
// Input: the including file's path inside the program folder, 0x01, the name.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fuzz/fuzz_support.h"
#include "files/include_files.h"
#include "files/native_name.h"
#include "files/platform_files.h"

namespace {

using namespace zp;
using fuzz::require;

constexpr char secret[] = "outside the program: never read\n";

// A program folder with a library, a link out of it and a FIFO, beside a
// file outside it; made once per run.
struct program_folder {
    std::filesystem::path base, program;
    text main;
    std::vector<text> roots;

    program_folder() {
        base = std::filesystem::temp_directory_path() / ("zp-include-fuzz-" + std::to_string(::getpid()));
        program = base / "prog";
        std::filesystem::create_directories(program / "lib");
        std::ofstream(base / "secret.inc") << secret;
        std::ofstream(program / "lib" / "a.inc") << "Sub A\nEnd Sub\n";
        std::ofstream(program / "main.bas") << "#include \"lib/a.inc\"\n";
        std::error_code ignored;
        std::filesystem::create_symlink(base / "secret.inc", program / "out.inc", ignored);
        std::filesystem::create_symlink(base, program / "up", ignored);
        ::mkfifo((program / "fifo.inc").c_str(), 0600);
        main = text_from_name_bytes((program / "main.bas").string());
        roots = include_roots(main, {});
    }
    ~program_folder() {
        std::error_code ignored;
        std::filesystem::remove_all(base, ignored);
    }
};

bool has_climbing_component(text_view path) {
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find_first_of(u"/\\", start), path.size());
        if (path.substr(start, end - start) == u"..") return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const program_folder folder;
    std::string_view bytes = fuzz::bytes_of(data, size);
    const std::size_t cut = bytes.find('\x01');
    const std::string_view including_leaf = cut == std::string_view::npos ? std::string_view("main.bas") : bytes.substr(0, cut);
    const std::string_view name_bytes = cut == std::string_view::npos ? bytes : bytes.substr(cut + 1);
    if (name_bytes.size() > 4096 || including_leaf.size() > 512) return 0;
    const text name = text_from_bytes(name_bytes, -1, text_encoding::ansi);
    const text including = text_from_name_bytes(folder.program.string()) + u"/" +
                           text_from_bytes(including_leaf, -1, text_encoding::ansi);

    const text resolved = resolve_include_name(including, folder.main, name);
    require(resolved == normalised_path(resolved), "a resolved name is normalised");
    if (!resolved.empty() && resolved.front() == u'/')
        require(!has_climbing_component(resolved), "an absolute resolved name has no .. left");

    const included_file read = read_include_file(resolved, folder.roots);
    require(read.source.find(u"outside the program") == text::npos, "nothing outside the roots is read");
    if (read.failure.empty()) {
        require(include_refusal(resolved, folder.roots).empty(), "a file read is one the roots let in");
        require(inside_include_roots(real_path(resolved), folder.roots), "a file read lies inside a root");
    }
    return 0;
}
