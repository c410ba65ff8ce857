// The file and system services on Linux: open/read/write/rename/stat and the
// program's path from /proc.

#include "shell/platform_files.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/posix/native_path.h"

namespace zp {
namespace {

constexpr std::uint64_t no_limit = ~std::uint64_t(0);

text read_descriptor_in_chunks(int descriptor, const byte_consumer& consume, std::uint64_t byte_limit) {
    std::string chunk(1 << 16, '\0');
    std::uint64_t total = 0;
    for (;;) {
        ssize_t got = ::read(descriptor, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return system_reason(errno);
        if (got == 0) return text();
        total += static_cast<std::uint64_t>(got);
        if (total > byte_limit) return source_too_large_reason;
        consume(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
}

// Writes all bytes; the errno of the failure, or 0.
int write_all(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t put = ::write(descriptor, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return errno;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
}

bool is_folder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

text read_file_in_chunks(text_view name, const byte_consumer& consume) {
    const std::string path = native_path(name);
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return system_reason(errno);
    struct stat status {};
    text failure;
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) failure = system_reason(EISDIR);
    else failure = read_descriptor_in_chunks(descriptor, consume, no_limit);
    ::close(descriptor);
    return failure;
}

text read_source_file_in_chunks(text_view name, const byte_consumer& consume) {
    const std::string path = native_path(name);
    // Not blocking in the open: a pipe without a writer reads as empty.
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return system_reason(errno);
    struct stat status {};
    text failure;
    if (::fstat(descriptor, &status) != 0) failure = system_reason(errno);
    else if (S_ISDIR(status.st_mode)) failure = system_reason(EISDIR);
    else if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode)) failure = source_is_device_reason;
    else if (S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_size) > source_byte_limit)
        failure = source_too_large_reason;
    else if (::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0)
        failure = system_reason(errno);
    else failure = read_descriptor_in_chunks(descriptor, consume, source_byte_limit);
    ::close(descriptor);
    return failure;
}

text read_standard_input_in_chunks(const byte_consumer& consume) {
    return read_descriptor_in_chunks(STDIN_FILENO, consume, source_byte_limit);
}

text write_whole_file(text_view name, std::string_view bytes) {
    const std::string path = native_path(name);
    int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) return system_reason(errno);
    int failure = write_all(descriptor, bytes);
    if (::close(descriptor) != 0 && failure == 0) failure = errno;
    return failure != 0 ? system_reason(failure) : text();
}

bool replace_file_atomically(text_view name, std::string_view bytes) {
    const std::string path = native_path(name);
    if (path.empty() || is_folder(path)) return false;
    std::string temporary = path + ".XXXXXX";
    int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) return false;
    bool written = write_all(descriptor, bytes) == 0 && ::fsync(descriptor) == 0;
    ::fchmod(descriptor, 0644);
    if (::close(descriptor) != 0) written = false;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool file_exists(text_view path) {
    const std::string native = native_path(path);
    struct stat status {};
    return !native.empty() && ::stat(native.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

text program_file_path() {
    std::string buffer(4096, '\0');
    ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (got <= 0 || static_cast<std::size_t>(got) >= buffer.size()) return text();
    buffer.resize(static_cast<std::size_t>(got));
    return text_from_bytes(buffer, -1, text_encoding::utf8);
}

}  // namespace zp
