// The file and system services on Linux: open/read/write/rename/stat/access,
// file replacement through a temporary file, and the program's path from /proc.

#include "files/platform_files.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

// Reads, replaces and inspects files through POSIX calls, reporting failure as a reason text that
// is empty on success. The chunked readers open a descriptor, test what it refers to, then share
// one read loop. A replacement goes through begin, write and commit, or abandon: the bytes go to a
// temporary beside the target, which a rename then puts in its place. While it exists, the
// temporary's name sits in a guard table that the stop-signal handler reads to delete it. Names
// left by processes that ended otherwise are swept up by a separate function.
constexpr std::uint64_t no_limit = ~std::uint64_t(0);

// Hands over the bytes in pieces of at most 64 KiB. A failure can come after some pieces were
// already consumed, so the caller must look at the result before relying on them.
text read_descriptor_in_chunks(int descriptor, const byte_consumer& consume, std::uint64_t byte_limit) {
    std::string chunk(1 << 16, '\0');
    std::uint64_t total = 0;
    for (;;) {
        ssize_t got = ::read(descriptor, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return system_reason(errno);
        if (got == 0) return text();
        total += static_cast<std::uint64_t>(got);
        // Tested before the piece is handed on, so the consumer never gets more than the limit; a
        // total equal to the limit still passes.
        if (total > byte_limit) return source_too_large_reason;
        consume(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
}

// Writes all bytes; the errno of the failure, or 0.
int write_all(int descriptor, std::string_view bytes) {
    // A write may take only part of the bytes: if 4096 of 10000 are taken, the next turn offers
    // the remaining 5904.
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
    // A folder can be opened for reading, so it is refused here. When fstat itself fails the read
    // goes ahead and reports its own error.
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
    // The tests run on the open descriptor, from kind to size. Only regular files and pipes pass,
    // and a regular file that is too large is refused before a byte is read. O_NONBLOCK is then
    // taken off again, so that reading a pipe waits for its writer's data instead of failing with
    // EAGAIN.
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

namespace {

// The real path of what an open descriptor refers to; empty when unknown.
text opened_path(int descriptor) {
    std::string path(4096, '\0');
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t got = ::readlink(link.c_str(), path.data(), path.size());
    // readlink cuts a long path without saying so, so a completely filled buffer counts as
    // unknown.
    if (got <= 0 || static_cast<std::size_t>(got) >= path.size()) return text();
    path.resize(static_cast<std::size_t>(got));
    return text_from_name_bytes(path);
}

// Device and inode together name one file whatever path leads to it, so hard links to it give the
// same text.
text identity_of(const struct stat& status) {
    return u"dev " + decimal_text(static_cast<std::int64_t>(status.st_dev)) + u" ino " +
           decimal_text(static_cast<std::int64_t>(status.st_ino));
}

// The caller keeps the descriptor and closes it.
text read_regular_descriptor(int descriptor, std::uint64_t byte_limit, const real_path_check& check,
                             const byte_consumer& consume) {
    const text path = opened_path(descriptor);
    if (path.empty()) return system_reason(ENOENT);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return system_reason(errno);
    // The check gets the path and identity of the file actually opened, not of the name asked for,
    // so a name redirected after the open cannot change what was checked. It comes before the
    // tests of kind and size, so its refusal is the one reported when several apply.
    if (text refused = check(path, identity_of(status)); !refused.empty()) return refused;
    if (S_ISDIR(status.st_mode)) return system_reason(EISDIR);
    if (!S_ISREG(status.st_mode)) return not_regular_file_reason;
    if (static_cast<std::uint64_t>(status.st_size) > byte_limit) return over_size_limit_reason;
    const text failure = read_descriptor_in_chunks(descriptor, consume, byte_limit);
    // The file may have grown past the limit since fstat; the read loop's reason is turned into
    // the one this function gives for size.
    return failure == source_too_large_reason ? text(over_size_limit_reason) : failure;
}

}  // namespace

text read_regular_file_in_chunks(text_view name, std::uint64_t byte_limit, const real_path_check& check,
                                 const byte_consumer& consume) {
    // Not blocking in the open: a FIFO would wait for a writer.
    const int descriptor = ::open(native_path(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) return system_reason(errno);
    text failure = read_regular_descriptor(descriptor, byte_limit, check, consume);
    ::close(descriptor);
    return failure;
}

text file_identity(text_view name) {
    const std::string path = native_path(name);
    struct stat status {};
    // stat follows symbolic links, so a link has the identity of its target. Empty means that the
    // file could not be examined.
    if (path.empty() || ::stat(path.c_str(), &status) != 0) return text();
    return identity_of(status);
}

std::vector<text> folder_entry_names(text_view folder) {
    std::vector<text> names;
    const std::string path = native_path(folder);
    // An empty folder name stands for the current folder. A folder that cannot be opened gives an
    // empty list, the same as one without entries.
    DIR* entries = ::opendir(path.empty() ? "." : path.c_str());
    if (!entries) return names;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view leaf = entry->d_name;
        if (leaf != "." && leaf != "..") names.push_back(text_from_name_bytes(leaf));
    }
    ::closedir(entries);
    return names;
}

text real_path(text_view name) {
    const std::string path = native_path(name);
    if (path.empty()) return text();
    // Given a null buffer, realpath allocates the result with malloc, hence the free below. It
    // fails when the path does not exist.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return text();
    text out = text_from_name_bytes(resolved);
    std::free(resolved);
    return out;
}

text read_standard_input_in_chunks(const byte_consumer& consume) {
    return read_descriptor_in_chunks(STDIN_FILENO, consume, source_byte_limit);
}

// Writes in place: the old content is gone once the open succeeds, even if a later write fails.
// The replacement functions below keep it until the commit.
text write_whole_file(text_view name, std::string_view bytes) {
    const std::string path = native_path(name);
    int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) return system_reason(errno);
    int failure = write_all(descriptor, bytes);
    // Some file systems report a failed write only at close. An earlier write error takes
    // precedence.
    if (::close(descriptor) != 0 && failure == 0) failure = errno;
    return failure != 0 ? system_reason(failure) : text();
}

namespace {

// The path a symbolic link finally leads to (also when that file does not
// exist yet); the path itself when it is no link.
std::string final_target(std::string path) {
    // The bound ends a circle of links; after 40 steps the path reached so far is returned.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        std::string link(4096, '\0');
        const ssize_t got = ::readlink(path.c_str(), link.data(), link.size());
        if (got <= 0 || static_cast<std::size_t>(got) >= link.size()) return path;
        link.resize(static_cast<std::size_t>(got));
        const std::size_t slash = path.rfind('/');
        // A relative link counts from the folder that holds it: "/a/b/link" leading to "../c"
        // becomes "/a/b/../c". The next turn looks at that path in its turn.
        path = link.front() == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
    }
    return path;
}

// The mask can be read only by setting it, so it is set to 0 and put back at once. A mask of 022
// gives mode 0644.
mode_t created_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A rename is lasting only when the folder's own entry list reaches the disk. This is a best
// effort: failures are not reported, as the new file is already in place. "/x" gives the folder
// "/", and "x" gives ".".
void sync_folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// Matches a dot and six ASCII letters or digits, such as ".aB3x9Z", the ending that
// temporary_letters fills in.
bool temporary_suffix(std::string_view suffix) {
    if (suffix.size() != 7 || suffix[0] != '.') return false;
    for (char c : suffix.substr(1))
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

// The names of the guarded temporaries, in fixed storage that a signal
// handler may read: a slot's name is complete before it is marked in use.
constexpr int guard_slots = 16;
constexpr std::size_t guard_name_size = 4096;
char guarded_names[guard_slots][guard_name_size];
std::atomic<bool> guard_in_use[guard_slots];
// Two flags per slot: this one claims the slot for a writer, while guard_in_use tells the handler
// that the name may be read.
std::atomic<bool> guard_taken[guard_slots];

// Returns the slot, or -1 when the name is empty or too long or all slots are taken. The caller
// then goes on without a guard, and release_guard accepts the -1.
int guard_temporary(const std::string& native_name) {
    if (native_name.empty() || native_name.size() >= guard_name_size) return -1;
    for (int slot = 0; slot < guard_slots; ++slot) {
        // A failed exchange overwrites this with the value found, so it must be set to false again
        // for each slot.
        bool free = false;
        if (!guard_taken[slot].compare_exchange_strong(free, true)) continue;
        std::memcpy(guarded_names[slot], native_name.c_str(), native_name.size() + 1);
        guard_in_use[slot].store(true);
        return slot;
    }
    return -1;
}

void release_guard(int slot) {
    if (slot < 0 || slot >= guard_slots) return;
    // The reverse of the order of claiming: the handler stops reading the name before another
    // thread may claim the slot and overwrite it.
    guard_in_use[slot].store(false);
    guard_taken[slot].store(false);
}

// Runs inside a signal handler, so it must not allocate or lock; hence the fixed arrays and plain
// system calls. Restoring the default action and raising the signal again lets the process end by
// that signal, which its parent can then see.
extern "C" void remove_guarded_and_stop(int signal_number) {
    for (int slot = 0; slot < guard_slots; ++slot)
        if (guard_in_use[slot].load()) ::unlink(guarded_names[slot]);
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

// Six letters or digits, different at every call.
std::string temporary_letters() {
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<std::uint64_t> counter{0};
    // The process id, the time and a counter are mixed, so that calls within the same second start
    // from different seeds.
    std::uint64_t seed = (std::uint64_t(::getpid()) << 32) ^ std::uint64_t(std::time(nullptr)) ^
                         (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    std::string out;
    for (int k = 0; k < 6; ++k) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // The upper bits are taken because the low bits of such a generator repeat after short
        // cycles. The size less one leaves out the closing NUL, giving 62 characters to choose
        // from.
        out += letters[(seed >> 33) % (sizeof letters - 1)];
    }
    return out;
}

// The process id of a temporary's name after `base` + ".": digits, then ".".
bool temporary_with_process(std::string_view rest, pid_t& owner) {
    std::size_t k = 0;
    owner = 0;
    for (; k < rest.size() && k < 10 && rest[k] >= '0' && rest[k] <= '9'; ++k) owner = owner * 10 + (rest[k] - '0');
    return k > 0 && temporary_suffix(rest.substr(k));
}

}  // namespace

// Any replacement still open in `file` is given up first. On success the handle is open for
// write_replacement, and the caller must end with a commit or an abandon.
text begin_replacement(file_replacement& file, text_view name) {
    abandon_replacement(file);
    std::string path = native_path(name);
    if (path.empty()) return system_reason(ENOENT);
    // Links are followed first, so that the rename replaces the file a link leads to and the link
    // itself stays.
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
        // The temporary's name stays empty here, and that is how commit_replacement knows there is
        // nothing to rename.
        file.handle = descriptor;
        file.target = text_from_name_bytes(path);
        return text();
    }
    // The name is guarded before the file exists, so that no moment goes by
    // in which a stop signal would leave it.
    std::string temporary;
    int descriptor = -1;
    for (int attempt = 0; descriptor < 0 && attempt < 100; ++attempt) {
        // The temporary lies in the target's own folder, as rename cannot cross file systems. The
        // process id in its name lets remove_leftover_temporaries tell whether its maker still
        // runs.
        temporary = path + "." + std::to_string(::getpid()) + "." + temporary_letters();
        file.guard_slot = guard_temporary(temporary);
        // O_EXCL refuses a name that already exists, links included, and only that case leads to
        // another attempt. Mode 0600 keeps other users out until the owner and final mode are set.
        descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor >= 0) break;
        const int error = errno;
        release_guard(file.guard_slot);
        file.guard_slot = -1;
        if (error != EEXIST) return system_reason(error);
    }
    if (descriptor < 0) return system_reason(EEXIST);
    if (exists) {
        // Done before fchmod, because a change of owner can clear the set-user-id and set-group-id
        // bits. Failure is accepted: an ordinary user cannot give files away.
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
    // Cleared at once, so that a later abandon_replacement does not close a descriptor number that
    // may by then belong to another file.
    file.handle = -1;
    int failure = 0;
    // The data must be on disk before the rename; otherwise a crash could leave the target's name
    // on a file with missing content. A device or pipe written directly is not synced.
    if (!file.temporary.empty() && ::fsync(descriptor) != 0) failure = errno;
    if (::close(descriptor) != 0 && failure == 0) failure = errno;
    if (file.temporary.empty()) return failure != 0 ? system_reason(failure) : text();
    const std::string temporary = native_path(file.temporary), target = native_path(file.target);
    // rename swaps the name in one step: others see either the old file or the whole new one.
    // After an earlier failure it is skipped and the target stays as it was.
    if (failure == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temporary.c_str());
        file.temporary.clear();
        release_guard(file.guard_slot);
        file.guard_slot = -1;
        return system_reason(failure);
    }
    file.temporary.clear();
    // Released only after the rename. A signal arriving in between finds no file under the
    // temporary's name, so the handler's unlink changes nothing.
    release_guard(file.guard_slot);
    file.guard_slot = -1;
    sync_folder_of(target);
    return text();
}

// May be called repeatedly, also after a commit: each part is reset to a value that the next call
// skips.
void abandon_replacement(file_replacement& file) {
    if (file.handle >= 0) ::close(static_cast<int>(file.handle));
    file.handle = -1;
    if (!file.temporary.empty()) ::unlink(native_path(file.temporary).c_str());
    file.temporary.clear();
    release_guard(file.guard_slot);
    file.guard_slot = -1;
}

// Guards the name for the object's lifetime. The destructor only gives back the slot; it does not
// delete the file.
temporary_file_guard::temporary_file_guard(const std::string& native_name) : slot_(guard_temporary(native_name)) {}
temporary_file_guard::~temporary_file_guard() { release_guard(slot_); }

void remove_temporaries_on_stop_signals() {
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {}, previous {};
        // Reads the present action without changing it; a signal the process was started to ignore
        // stays ignored.
        if (::sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;  // nohup
        action.sa_handler = remove_guarded_and_stop;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal_number, &action, nullptr);
    }
}

bool process_is_gone(long long process_id) {
    // To kill, 0 and negative numbers mean process groups, so they are turned away before the
    // call.
    if (process_id <= 0) return false;
    // A leftover bearing this process's own number is taken to come from an earlier process that
    // had it. The sweep therefore belongs before this process has a temporary of its own for that
    // name.
    if (process_id == ::getpid()) return true;
    // Signal 0 only tests for existence. Only ESRCH means gone; EPERM means that the process runs
    // under another user.
    return ::kill(static_cast<pid_t>(process_id), 0) != 0 && errno == ESRCH;
}

void remove_leftover_temporaries(text_view folder, text_view name) {
    const std::string folder_path = native_path(folder), base = native_path(name);
    DIR* entries = ::opendir(folder_path.empty() ? "." : folder_path.c_str());
    if (!entries) return;
    const int folder_descriptor = ::dirfd(entries);
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view leaf = entry->d_name;
        // The shortest ending that can match is seven characters, a dot and six letters or digits.
        if (leaf.size() < base.size() + 7 || leaf.substr(0, base.size()) != base) continue;
        const std::string_view rest = leaf.substr(base.size());
        pid_t owner = 0;
        const bool old_style = temporary_suffix(rest);
        // With a process id in the name, as in "a.txt.1234.aB3x9Z" for "a.txt", the entry is
        // passed over while process 1234 exists.
        if (!old_style && !(rest.size() > 1 && rest[0] == '.' && temporary_with_process(rest.substr(1), owner) &&
                            process_is_gone(owner)))
            continue;
        struct stat status {};
        // Links are not followed, so a link is judged as a link and passed over by the test for a
        // regular file. Names are resolved against the open folder, even if its path changes
        // meanwhile.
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
    // An empty second name stands for standard input, which shows when input is redirected from
    // the very file named first.
    const bool known = b.empty() ? ::fstat(STDIN_FILENO, &second) == 0 : ::stat(native_path(b).c_str(), &second) == 0;
    return known && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

text read_small_regular_file(text_view name, std::size_t limit, std::string& bytes) {
    // Emptied first and filled only at the end, so after a failure the caller finds no partial
    // content.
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
            // A full buffer proves the file too large: with a limit of 100 it holds 101 bytes, so
            // 100 bytes pass and 101 are refused below.
            if (got_total == chunk.size()) break;
        }
        if (failure.empty() && got_total > limit) failure = over_size_limit_reason;
        if (failure.empty()) bytes.assign(chunk.data(), got_total);
    }
    ::close(descriptor);
    return failure;
}

char16_t path_separator() { return u'/'; }
bool is_path_separator(char16_t c) { return c == u'/'; }
std::size_t path_root_length(text_view path) { return !path.empty() && path[0] == u'/' ? 1 : 0; }
bool file_names_ignore_case() { return false; }
bool same_path_text(text_view a, text_view b) { return a == b; }

text current_folder() {
    std::string buffer(4096, '\0');
    while (!::getcwd(buffer.data(), buffer.size())) {
        // Only ERANGE, a buffer too small, is worth another try. The size doubles from 4096 until
        // it has passed 1 MiB.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return text();
        buffer.resize(buffer.size() * 2);
    }
    // Cuts the buffer at the NUL that getcwd wrote. The separator added next makes the result
    // ready for a name to be appended; the root folder already ends in one.
    buffer.resize(std::string(buffer.c_str()).size());
    if (buffer.empty() || buffer.back() != '/') buffer.push_back('/');
    return text_from_name_bytes(buffer);
}

bool file_exists(text_view path) {
    const std::string native = native_path(path);
    struct stat status {};
    // Links are followed, so a dangling link counts as missing; devices and pipes count as files.
    return !native.empty() && ::stat(native.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool path_exists(text_view path) {
    const std::string native = native_path(path);
    struct stat status {};
    // lstat looks at the entry itself, so a dangling link exists here, unlike in file_exists.
    return !native.empty() && ::lstat(native.c_str(), &status) == 0;
}

change_access change_access_of(text_view path) {
    const std::string native = native_path(path);
    struct stat status {};
    if (native.empty() || ::stat(native.c_str(), &status) != 0) return {};
    // In order: the file exists, its group or others may write to it, and it belongs to the
    // effective user or root. Failure above leaves the defaults.
    return {true, (status.st_mode & (S_IWGRP | S_IWOTH)) != 0, status.st_uid == ::geteuid() || status.st_uid == 0};
}

text home_folder() {
    const char* home = std::getenv("HOME");
    // A relative HOME would depend on the current folder, so it counts as none.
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
    // create_directories returns false for a folder that was already there, so success is judged
    // by whether the folder now exists.
    return std::filesystem::is_directory(path, failure);
}

text program_file_path() {
    std::string buffer(4096, '\0');
    ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // As in opened_path, a filled buffer may hold a cut path, and no path is given rather than a
    // wrong one.
    if (got <= 0 || static_cast<std::size_t>(got) >= buffer.size()) return text();
    buffer.resize(static_cast<std::size_t>(got));
    return text_from_name_bytes(buffer);
}

}  // namespace zp
