// The file and system services on Linux: open/read/write/rename/stat/access,
// file replacement through a temporary file, and the program's path from /proc.

#include "files/platform_files.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "files/native_name.h"
#include "platform/posix/native_path.h"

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

namespace {

// The path a symbolic link finally leads to (also when that file does not
// exist yet); the path itself when it is no link.
std::string final_target(std::string path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        std::string link(4096, '\0');
        const ssize_t got = ::readlink(path.c_str(), link.data(), link.size());
        if (got <= 0 || static_cast<std::size_t>(got) >= link.size()) return path;
        link.resize(static_cast<std::size_t>(got));
        const std::size_t slash = path.rfind('/');
        path = link.front() == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
    }
    return path;
}

mode_t created_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void sync_folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

bool temporary_suffix(std::string_view suffix) {
    if (suffix.size() != 7 || suffix[0] != '.') return false;
    for (char c : suffix.substr(1))
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

}  // namespace

text begin_replacement(file_replacement& file, text_view name) {
    abandon_replacement(file);
    std::string path = native_path(name);
    if (path.empty()) return system_reason(ENOENT);
    path = final_target(path);
    struct stat status {};
    const bool exists = ::stat(path.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) return system_reason(EISDIR);
    // A user who took away the write permission wants the file kept, also
    // when the folder would let a rename replace it (or the user is root).
    if (exists && ((status.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)) return system_reason(EACCES);
    if (exists && !S_ISREG(status.st_mode)) {
        // A device or pipe (/dev/null, a terminal) is written into, not
        // replaced; a pipe that nobody reads is refused rather than waited on.
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) return system_reason(errno);
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        file.handle = descriptor;
        file.target = text_from_name_bytes(path);
        return text();
    }
    std::string temporary = path + ".XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) return system_reason(errno);
    if (exists) {
        [[maybe_unused]] const int kept_owner = ::fchown(descriptor, status.st_uid, status.st_gid);
    }
    ::fchmod(descriptor, exists ? status.st_mode & 07777 : created_file_mode());
    file.handle = descriptor;
    file.target = text_from_name_bytes(path);
    file.temporary = text_from_name_bytes(temporary);
    return text();
}

text write_replacement(file_replacement& file, std::string_view bytes) {
    if (file.handle < 0) return system_reason(EBADF);
    const int failure = write_all(static_cast<int>(file.handle), bytes);
    return failure != 0 ? system_reason(failure) : text();
}

text commit_replacement(file_replacement& file) {
    if (file.handle < 0) return system_reason(EBADF);
    const int descriptor = static_cast<int>(file.handle);
    file.handle = -1;
    int failure = 0;
    if (!file.temporary.empty() && ::fsync(descriptor) != 0) failure = errno;
    if (::close(descriptor) != 0 && failure == 0) failure = errno;
    if (file.temporary.empty()) return failure != 0 ? system_reason(failure) : text();
    const std::string temporary = native_path(file.temporary), target = native_path(file.target);
    if (failure == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temporary.c_str());
        file.temporary.clear();
        return system_reason(failure);
    }
    file.temporary.clear();
    sync_folder_of(target);
    return text();
}

void abandon_replacement(file_replacement& file) {
    if (file.handle >= 0) ::close(static_cast<int>(file.handle));
    file.handle = -1;
    if (!file.temporary.empty()) ::unlink(native_path(file.temporary).c_str());
    file.temporary.clear();
}

void remove_leftover_temporaries(text_view folder, text_view name) {
    const std::string folder_path = native_path(folder), base = native_path(name);
    DIR* entries = ::opendir(folder_path.empty() ? "." : folder_path.c_str());
    if (!entries) return;
    const int folder_descriptor = ::dirfd(entries);
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view leaf = entry->d_name;
        if (leaf.size() != base.size() + 7 || leaf.substr(0, base.size()) != base) continue;
        if (!temporary_suffix(leaf.substr(base.size()))) continue;
        struct stat status {};
        if (::fstatat(folder_descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(status.st_mode) && status.st_uid == ::getuid()) ::unlinkat(folder_descriptor, entry->d_name, 0);
    }
    ::closedir(entries);
}

text write_standard_output(std::string_view bytes) {
    const int failure = write_all(STDOUT_FILENO, bytes);
    return failure != 0 ? system_reason(failure) : text();
}

bool same_existing_file(text_view a, text_view b) {
    struct stat first {}, second {};
    if (::stat(native_path(a).c_str(), &first) != 0) return false;
    const bool known = b.empty() ? ::fstat(STDIN_FILENO, &second) == 0 : ::stat(native_path(b).c_str(), &second) == 0;
    return known && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

text read_small_regular_file(text_view name, std::size_t limit, std::string& bytes) {
    bytes.clear();
    const std::string path = native_path(name);
    // Without O_NONBLOCK opening a pipe would wait for a writer.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return system_reason(errno);
    struct stat status {};
    text failure;
    if (::fstat(descriptor, &status) != 0) failure = system_reason(errno);
    else if (S_ISDIR(status.st_mode)) failure = system_reason(EISDIR);
    else if (!S_ISREG(status.st_mode)) failure = not_regular_file_reason;
    else if (static_cast<unsigned long long>(status.st_size) > limit) failure = over_size_limit_reason;
    if (failure.empty()) {
        // The file may grow while it is read: never more than the limit and one byte.
        std::string chunk(limit + 1, '\0');
        std::size_t got_total = 0;
        for (;;) {
            const ssize_t got = ::read(descriptor, chunk.data() + got_total, chunk.size() - got_total);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) failure = system_reason(errno);
            if (got <= 0) break;
            got_total += static_cast<std::size_t>(got);
            if (got_total == chunk.size()) break;
        }
        if (failure.empty() && got_total > limit) failure = over_size_limit_reason;
        if (failure.empty()) bytes.assign(chunk.data(), got_total);
    }
    ::close(descriptor);
    return failure;
}

text current_folder() {
    std::string buffer(4096, '\0');
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) return text();
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(std::string(buffer.c_str()).size());
    if (buffer.empty() || buffer.back() != '/') buffer.push_back('/');
    return text_from_name_bytes(buffer);
}

bool file_exists(text_view path) {
    const std::string native = native_path(path);
    struct stat status {};
    return !native.empty() && ::stat(native.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool path_exists(text_view path) {
    const std::string native = native_path(path);
    struct stat status {};
    return !native.empty() && ::lstat(native.c_str(), &status) == 0;
}

text home_folder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return text();
    std::string folder = home;
    if (folder.back() != '/') folder.push_back('/');
    return text_from_name_bytes(folder);
}

bool folder_writable(text_view folder) {
    const std::string native = native_path(folder);
    struct stat status {};
    return !native.empty() && ::stat(native.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           ::access(native.c_str(), W_OK | X_OK) == 0;
}

bool make_folder(text_view folder) {
    std::error_code failure;
    const std::filesystem::path path(native_path(folder));
    std::filesystem::create_directories(path, failure);
    return std::filesystem::is_directory(path, failure);
}

text program_file_path() {
    std::string buffer(4096, '\0');
    ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (got <= 0 || static_cast<std::size_t>(got) >= buffer.size()) return text();
    buffer.resize(static_cast<std::size_t>(got));
    return text_from_name_bytes(buffer);
}

}  // namespace zp
