// Source files: opened, read whole in pieces at zero bytes, closed.

#include "shell/source_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/native_path.h"

namespace zp {

void source_piece_reader::feed(std::string_view chunk) {
    for (std::size_t zero = chunk.find('\0'); zero != std::string_view::npos; zero = chunk.find('\0')) {
        current.append(chunk.substr(0, zero));
        last_complete.swap(current);
        current.clear();
        chunk.remove_prefix(zero + 1);
        ended_with_zero = true;
    }
    if (!chunk.empty()) {
        current.append(chunk);
        ended_with_zero = false;
    }
}

text source_piece_reader::result() const {
    return text_from_bytes(ended_with_zero ? last_complete : current, -1, text_encoding::ansi);
}

loaded_source read_source_descriptor(int descriptor) {
    source_piece_reader reader;
    std::string chunk(1 << 16, '\0');
    for (;;) {
        ssize_t got = ::read(descriptor, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return loaded_source{text(), system_reason(errno)};
        if (got == 0) break;
        reader.feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
    return loaded_source{reader.result(), text()};
}

loaded_source read_source_file(const std::filesystem::path& path) {
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return loaded_source{text(), system_reason(errno)};
    struct stat status {};
    loaded_source loaded;
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) loaded.failure = system_reason(EISDIR);
    else loaded = read_source_descriptor(descriptor);
    ::close(descriptor);
    return loaded;
}

text load_source_file(text_view name) {
    if (name.empty()) return text();
    return read_source_file(native_path(name)).source;
}

text source_read_failure_message(text_view name, text_view reason) {
    return u"Could not read " + text(name) + u": " + text(reason);
}

}  // namespace zp
