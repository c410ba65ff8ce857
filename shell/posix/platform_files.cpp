// The file and system services on Linux: open/read/write/rename/stat/access and the
// program's path from /proc.

#include "shell/platform_files.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/posix/native_path.h"

namespace zp {
namespace {

// Implements the file services with POSIX calls on names converted by native_path. Files and
// standard input share one read loop, and both ways of writing share write_all. Interrupted reads
// and writes are repeated; other failures come back as the system's reason or as false, depending
// on the function.
text read_descriptor_in_chunks(int descriptor, const byte_consumer& consume) {
    std::string chunk(1 << 16, '\0');
    for (;;) {
        ssize_t got = ::read(descriptor, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return system_reason(errno);
        if (got == 0) return text();
        // The next read overwrites the buffer, so the view holds only during this call and the
        // consumer must copy what it keeps.
        consume(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
}

// Writes all bytes; the errno of the failure, or 0.
int write_all(int descriptor, std::string_view bytes) {
    // write may take only part of the bytes, so the loop goes on with the rest.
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
    // Opening a folder for reading succeeds on Linux, so it is refused here. Asking the open
    // descriptor rather than the path checks the same object that is then read.
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) failure = system_reason(EISDIR);
    else failure = read_descriptor_in_chunks(descriptor, consume);
    ::close(descriptor);
    return failure;
}

text read_standard_input_in_chunks(const byte_consumer& consume) {
    return read_descriptor_in_chunks(STDIN_FILENO, consume);
}

text write_whole_file(text_view name, std::string_view bytes) {
    const std::string path = native_path(name);
    int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) return system_reason(errno);
    int failure = write_all(descriptor, bytes);
    // close can report a write error that came late. An earlier failure keeps its own errno, as
    // that is the first cause.
    if (::close(descriptor) != 0 && failure == 0) failure = errno;
    return failure != 0 ? system_reason(failure) : text();
}

bool replace_file_atomically(text_view name, std::string_view bytes) {
    const std::string path = native_path(name);
    if (path.empty() || is_folder(path)) return false;
    // The temporary file lies beside the target because rename cannot cross file systems. mkostemp
    // writes the chosen name over the X characters, so this string names the file afterwards.
    std::string temporary = path + ".XXXXXX";
    int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) return false;
    // fsync comes before the rename, so that the new name does not point to data that has not
    // reached the disk.
    bool written = write_all(descriptor, bytes) == 0 && ::fsync(descriptor) == 0;
    ::fchmod(descriptor, 0644);
    if (::close(descriptor) != 0) written = false;
    // Any failed step removes the temporary file and leaves the target as it was.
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

bool folder_writable(text_view folder) {
    const std::string native = native_path(folder);
    // Creating an entry in a folder needs search permission as well as write permission.
    return !native.empty() && is_folder(native) && ::access(native.c_str(), W_OK | X_OK) == 0;
}

bool make_folder(text_view folder) {
    std::error_code failure;
    const std::filesystem::path path(native_path(folder));
    std::filesystem::create_directories(path, failure);
    // create_directories returns false for a folder that already exists, so the result comes from
    // looking at the folder afterwards.
    return std::filesystem::is_directory(path, failure);
}

text program_file_path() {
    std::string buffer(4096, '\0');
    ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long path without an error, so a completely filled buffer counts as failure.
    // It also adds no zero byte, hence the resize.
    if (got <= 0 || static_cast<std::size_t>(got) >= buffer.size()) return text();
    buffer.resize(static_cast<std::size_t>(got));
    return text_from_bytes(buffer, -1, text_encoding::utf8);
}

}  // namespace zp
