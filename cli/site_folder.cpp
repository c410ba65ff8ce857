// Checking, writing and tidying the site folder.

#include "cli/site_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "files/platform_files.h"

namespace zp {

namespace fs = std::filesystem;

namespace {

const char manifest_heading[] = "zarnetplus-cli site: the files below were written by zarnetplus-cli --format html";
constexpr std::string_view temporary_prefix = ".zarnetplus-tmp-";
// The mark stands in the head, well inside the first bytes of a page.
constexpr std::size_t mark_window = 4096;

// A manifest entry names a file in the folder itself and nothing else.
bool is_plain_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The first bytes of a regular file, at most `limit`; opened without waiting
// on a FIFO or a device. False for anything but a regular file.
bool read_head(const fs::path& path, std::size_t limit, std::string& bytes) {
    bytes.clear();
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (descriptor < 0) return false;
    struct stat status {};
    const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    if (regular) {
        bytes.resize(limit);
        std::size_t got_total = 0;
        while (got_total < limit) {
            const ssize_t got = ::read(descriptor, bytes.data() + got_total, limit - got_total);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            got_total += static_cast<std::size_t>(got);
        }
        bytes.resize(got_total);
    }
    ::close(descriptor);
    return regular;
}

struct manifest {
    bool found = false;    // a manifest of ours, with its heading
    bool foreign = false;  // something else of that name: not a regular file, or another heading
    std::set<std::string> names;
};

manifest read_manifest(const fs::path& folder) {
    manifest m;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(folder / site_manifest_name, error))) return m;
    std::string bytes;
    // A manifest lists a few hundred names; one of 16 MB is no manifest of ours.
    if (!read_head(folder / site_manifest_name, std::size_t(16) << 20, bytes) ||
        !bytes.starts_with(std::string(manifest_heading) + "\n")) {
        m.foreign = true;
        return m;
    }
    m.found = true;
    std::size_t start = sizeof manifest_heading;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        if (is_plain_name(line) && line != site_manifest_name) m.names.insert(line);
        start = end + 1;
    }
    return m;
}

bool carries_page_mark(const fs::path& path) {
    std::string head;
    return read_head(path, mark_window, head) && head.find(site_page_mark) != std::string::npos;
}

std::string system_reason(int error) { return std::strerror(error); }

// Writes `bytes` to a temporary file beside `target` and renames it over
// `target`. While it is written, a stop signal removes it.
std::string replace_file(const fs::path& target, const std::string& bytes) {
    const fs::path temporary = target.parent_path() / (std::string(temporary_prefix) + std::to_string(getpid()) + "-" +
                                                       target.filename().string());
    const temporary_file_guard guard(temporary.string());
    std::FILE* file = std::fopen(temporary.c_str(), "wbx");
    if (!file) return "cannot write " + target.string() + ": " + system_reason(errno);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int write_error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        const int error = written ? errno : write_error;
        std::remove(temporary.c_str());
        return "cannot write " + target.string() + ": " + system_reason(error);
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        std::remove(temporary.c_str());
        return "cannot write " + target.string() + ": " + system_reason(error);
    }
    return {};
}

std::string manifest_bytes(const std::set<std::string>& names) {
    std::string bytes = std::string(manifest_heading) + "\n";
    for (const std::string& name : names) bytes += name + "\n";
    return bytes;
}

// The process id in a temporary file's name; 0 when the name is none of ours.
pid_t temporary_owner(std::string_view name) {
    if (!name.starts_with(temporary_prefix)) return 0;
    name.remove_prefix(temporary_prefix.size());
    pid_t pid = 0;
    std::size_t k = 0;
    for (; k < name.size() && k < 10 && name[k] >= '0' && name[k] <= '9'; ++k) pid = pid * 10 + (name[k] - '0');
    return k > 0 && k < name.size() && name[k] == '-' ? pid : 0;
}

// Removes the temporaries that stopped runs left: our own regular files
// whose process is gone.
void remove_leftover_site_temporaries(const fs::path& folder) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const pid_t owner = temporary_owner(entry.path().filename().string());
        if (owner <= 0 || !process_is_gone(owner)) continue;
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::getuid())
            fs::remove(entry.path(), error);
    }
}

}  // namespace

bool is_site_page_name(std::string_view name) {
    if (name == "index.html" || name == "symbols.html" || name == "calls.html") return true;
    if (!name.starts_with("source-") || !name.ends_with(".html")) return false;
    const std::string_view stem = name.substr(7, name.size() - 12);
    if (stem.empty()) return false;
    for (char c : stem)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == '_'))
            return false;
    return true;
}

std::string write_site_folder(const std::string& folder_name, const std::vector<site_file>& files, bool force) {
    const fs::path folder(folder_name);
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (fs::exists(status) && !fs::is_directory(status)) return folder_name + " exists and is not a folder";
    if (!fs::exists(status)) {
        fs::create_directories(folder, error);
        if (error) return "cannot make the folder " + folder_name + ": " + error.message();
    }
    remove_leftover_site_temporaries(folder);

    const manifest earlier_site = read_manifest(folder);
    if (earlier_site.foreign)
        return (folder / site_manifest_name).string() +
               " is not a list of zarnetplus-cli's (not a regular file, or another heading); move it away";
    std::set<std::string> wanted;
    for (const site_file& file : files) wanted.insert(file.name);

    // Ours: listed, named as a page and marked. Unmarked pages that are
    // listed come from a version before the mark. Anything else belongs to
    // someone else.
    std::set<std::string> ours, unmarked;
    std::vector<std::string> foreign;
    fs::directory_iterator entries(folder, error);
    if (error) return "cannot read the folder " + folder_name + ": " + error.message();
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name == site_manifest_name && earlier_site.found) continue;
        const bool listed_page = earlier_site.names.contains(name) && is_site_page_name(name) &&
                                 fs::is_regular_file(fs::symlink_status(entry.path(), error));
        if (listed_page && carries_page_mark(entry.path())) ours.insert(name);
        else if (listed_page) unmarked.insert(name);
        else foreign.push_back(name);
    }
    for (const std::string& name : foreign)
        if (wanted.contains(name) || name == site_manifest_name)
            return (fs::path(folder) / name).string() +
                   " was not written by zarnetplus-cli and would be replaced; move it away or choose another folder";
    if (!unmarked.empty() && !force)
        return folder_name + " holds a site of an earlier zarnetplus-cli (such as " + *unmarked.begin() +
               ") whose pages are not marked as its own; give --force to replace them";
    if (!foreign.empty() && !force)
        return folder_name + " holds files that zarnetplus-cli did not write (such as " + foreign.front() +
               "); choose an empty or new folder, or give --force to write the site beside them";

    // The manifest lists the old and the new files while they are written,
    // so that an interrupted run leaves nothing the next run would take for
    // someone else's.
    std::set<std::string> during = ours;
    during.insert(wanted.begin(), wanted.end());
    std::string failure = replace_file(folder / site_manifest_name, manifest_bytes(during));
    if (!failure.empty()) return failure;
    for (const site_file& file : files) {
        failure = replace_file(folder / file.name, file.bytes);
        if (!failure.empty()) return failure;
    }
    failure = replace_file(folder / site_manifest_name, manifest_bytes(wanted));
    if (!failure.empty()) return failure;
    for (const std::string& name : ours)
        if (!wanted.contains(name)) fs::remove(folder / name, error);
    return {};
}

}  // namespace zp
