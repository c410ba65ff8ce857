// Checking, writing and tidying the site folder.

#include "site/site_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "files/platform_files.h"

namespace zp {

namespace fs = std::filesystem;

namespace {

// Kept as an array because read_manifest uses its sizeof as the offset of the first name: the
// terminating zero counted there matches the newline that follows the heading on disk. Changing
// the text makes manifests already written read as foreign.
const char manifest_heading[] = "zarnetplus-cli site: the files below were written by zarnetplus-cli --format html";
constexpr std::string_view temporary_prefix = ".zarnetplus-tmp-";
// The mark stands in the head, well inside the first bytes of a page.
constexpr std::size_t mark_window = 4096;

// A manifest entry names a file in the folder itself and nothing else.
bool is_plain_name(const std::string& name) {
    // A slash would let an entry point outside the folder, and a zero byte would cut the path
    // short once it is passed as a C string.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The first bytes of a regular file, at most `limit`; opened without waiting
// on a FIFO or a device. False for anything but a regular file.
bool read_head(const fs::path& path, std::size_t limit, std::string& bytes) {
    bytes.clear();
    // O_NOFOLLOW makes the open fail on a symbolic link, and the type is then asked of the
    // descriptor, so the file checked is the file read.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (descriptor < 0) return false;
    struct stat status {};
    const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    if (regular) {
        bytes.resize(limit);
        std::size_t got_total = 0;
        // A short read is not the end of the file, so reading goes on until the limit, a read of
        // nothing, or an error other than an interruption.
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

// With neither flag set, the folder has no manifest, as in a new or empty one.
struct manifest {
    bool found = false;    // a manifest of ours, with its heading
    bool foreign = false;  // something else of that name: not a regular file, or another heading
    std::set<std::string> names;
};

manifest read_manifest(const fs::path& folder) {
    manifest m;
    std::error_code error;
    // Looks at the entry itself, so a dangling link counts as present; read_head then refuses it
    // and the manifest is foreign.
    if (!fs::exists(fs::symlink_status(folder / site_manifest_name, error))) return m;
    std::string bytes;
    // A manifest lists some thousands of names; one of 16 MB is no manifest of ours.
    if (!read_head(folder / site_manifest_name, std::size_t(16) << 20, bytes) ||
        !bytes.starts_with(std::string(manifest_heading) + "\n")) {
        m.foreign = true;
        return m;
    }
    m.found = true;
    for (std::size_t start = sizeof manifest_heading; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        // The manifest's own name is dropped, so it can never be taken for a page; repeated lines
        // collapse in the set.
        if (is_plain_name(line) && line != site_manifest_name) m.names.insert(line);
        start = end + 1;
    }
    return m;
}

bool is_script_name(std::string_view name) { return name.ends_with(".css") || name.ends_with(".js"); }

// Scripts and style sheets must begin with the mark, which write_site_page puts there. Other pages
// get nothing added, so their own bytes must contain it within the window.
bool carries_mark(const fs::path& path) {
    std::string head;
    if (!read_head(path, mark_window, head)) return false;
    return is_script_name(path.filename().string()) ? head.starts_with(site_script_mark)
                                                     : head.find(site_page_mark) != std::string::npos;
}

// The process id in a temporary file's name; 0 when the name is none of ours.
long long temporary_owner(std::string_view name) {
    if (!name.starts_with(temporary_prefix)) return 0;
    name.remove_prefix(temporary_prefix.size());
    long long pid = 0;
    std::size_t k = 0;
    // After the prefix, "4312-index.html" gives 4312, while "4312" alone and "x-index.html" give
    // 0. At most ten digits are taken, so pid cannot overflow; an eleventh digit stands where the
    // dash must be and gives 0.
    for (; k < name.size() && k < 10 && name[k] >= '0' && name[k] <= '9'; ++k) pid = pid * 10 + (name[k] - '0');
    return k > 0 && k < name.size() && name[k] == '-' ? pid : 0;
}

// Removes the temporaries that stopped runs left: our own regular files
// whose process is gone.
void remove_leftover_site_temporaries(const fs::path& folder) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const long long owner = temporary_owner(entry.path().filename().string());
        // The temporary of a process still running stays, since another run may be writing it.
        if (owner <= 0 || !process_is_gone(owner)) continue;
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::getuid())
            fs::remove(entry.path(), error);
    }
}

std::string system_reason(int error) { return std::strerror(error); }

// Writes `head` and `bytes` to a temporary file beside `target` and renames
// it over `target`. While it is written, a stop signal removes it.
std::string replace_file(const fs::path& target, std::string_view bytes, std::string_view head = {}) {
    // For "out/index.html" and process 4312 the name ends in "4312-index.html". It lies in the
    // target's own folder because a rename cannot cross file systems.
    const fs::path temporary = target.parent_path() / (std::string(temporary_prefix) + std::to_string(getpid()) + "-" +
                                                       target.filename().string());
    // Set up before the file is created, so that the file never exists unguarded.
    const temporary_file_guard guard(temporary.string());
    // The "x" makes the open fail if the name exists, so no existing file is truncated or link
    // followed.
    std::FILE* file = std::fopen(temporary.c_str(), "wbx");
    if (!file) return "cannot write " + target.string() + ": " + system_reason(errno);
    const bool written = (head.empty() || std::fwrite(head.data(), 1, head.size(), file) == head.size()) &&
                         std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved at once, because fclose may change errno.
    const int write_error = errno;
    // Buffered bytes may reach the disk only here, so a full disk can show first as a failed
    // close.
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

std::string foreign_file_message(const site_folder_writer& writer, const std::string& name) {
    return (fs::path(writer.folder) / name).string() +
           " was not written by zarnetplus-cli and would be replaced; move it away or choose another folder";
}

}  // namespace

// Restricts which listed names open_site_folder may count as ours: "main~2.html" passes, "my
// page.html" fails for its space and ".x.html" for its leading dot.
bool is_site_file_name(std::string_view name) {
    if (name.empty() || name.front() == '.' ||
        !(name.ends_with(".html") || name.ends_with(".svg") || is_script_name(name)))
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == '_' || c == '~'))
            return false;
    return true;
}

std::string open_site_folder(site_folder_writer& writer, const std::string& folder_name, bool force) {
    writer = {folder_name, {}, {}, {}, {}};
    const fs::path folder(folder_name);
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (fs::exists(status) && !fs::is_directory(status)) return folder_name + " exists and is not a folder";
    if (!fs::exists(status)) {
        fs::create_directories(folder, error);
        if (error) return "cannot make the folder " + folder_name + ": " + error.message();
    }
    // Must come before the listing below: a leftover temporary is not in the manifest and would
    // count as foreign, stopping a run without force.
    remove_leftover_site_temporaries(folder);

    const manifest earlier_site = read_manifest(folder);
    // Not even force passes this check, because the manifest is replaced at the end of this
    // function.
    if (earlier_site.foreign)
        return (folder / site_manifest_name).string() +
               " is not a list of zarnetplus-cli's (not a regular file, or another heading); move it away";

    // Ours: listed, named as ours and marked. Unmarked files so listed come
    // from a version before the mark. Anything else belongs to someone else.
    fs::directory_iterator entries(folder, error);
    if (error) return "cannot read the folder " + folder_name + ": " + error.message();
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name == site_manifest_name && earlier_site.found) continue;
        // A listed "index.html" that is a regular file goes to earlier if marked, otherwise to
        // unmarked. An unlisted "notes.txt", or a listed name that is now a folder or link, goes
        // to foreign.
        const bool listed = earlier_site.names.contains(name) && is_site_file_name(name) &&
                            fs::is_regular_file(fs::symlink_status(entry.path(), error));
        if (listed && carries_mark(entry.path())) writer.earlier.insert(name);
        else if (listed) writer.unmarked.insert(name);
        else writer.foreign.insert(name);
    }
    if (!writer.unmarked.empty() && !force)
        return folder_name + " holds a site of an earlier zarnetplus-cli (such as " + *writer.unmarked.begin() +
               ") whose files are not marked as its own; give --force to replace them";
    // Force only allows writing beside these files; write_site_page still refuses to replace one
    // of them.
    if (!writer.foreign.empty() && !force)
        return folder_name + " holds files that zarnetplus-cli did not write (such as " + *writer.foreign.begin() +
               "); choose an empty or new folder, or give --force to write the site beside them";
    // Entries whose files are gone drop out here, and write_site_page gets a manifest with its
    // heading to append to.
    return replace_file(folder / site_manifest_name, manifest_bytes(writer.earlier));
}

std::string write_site_page(site_folder_writer& writer, std::string_view view_name, std::string_view bytes) {
    const std::string name(view_name);
    if (writer.foreign.contains(name)) return foreign_file_message(writer, name);
    const fs::path folder(writer.folder);
    // The name is listed before its page is written, so a run stopped midway leaves pages that the
    // next run can recognise. Names in either set already have their line.
    if (!writer.earlier.contains(name) && !writer.written.contains(name)) {
        std::FILE* manifest = std::fopen((folder / site_manifest_name).c_str(), "ab");
        const bool listed = manifest && std::fputs((name + "\n").c_str(), manifest) >= 0;
        if (manifest && std::fclose(manifest) != 0) return "cannot write " + (folder / site_manifest_name).string();
        if (!listed) return "cannot write " + (folder / site_manifest_name).string() + ": " + system_reason(errno);
    }
    writer.written.insert(name);
    // The version follows the part that carries_mark compares, so scripts of another version are
    // still recognised.
    const std::string mark = is_script_name(name) ? std::string(site_script_mark) + ZP_VERSION " */\n" : std::string();
    return replace_file(folder / name, bytes, mark);
}

// Call it after the last page. If earlier holds a.html and b.html, and written holds a.html and
// c.html, the manifest lists a.html and c.html and b.html is removed.
std::string close_site_folder(site_folder_writer& writer) {
    const fs::path folder(writer.folder);
    const std::string failure = replace_file(folder / site_manifest_name, manifest_bytes(writer.written));
    if (!failure.empty()) return failure;
    std::error_code error;
    for (const std::string& name : writer.earlier) {
        if (writer.written.contains(name)) continue;
        const fs::path stale = folder / name;
        // The type is checked again, so a folder or link that has since taken the name stays. A
        // failed removal does not fail the run.
        if (fs::is_regular_file(fs::symlink_status(stale, error))) fs::remove(stale, error);
    }
    return {};
}

}  // namespace zp
