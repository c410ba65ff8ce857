// Checking, writing and tidying the site folder.

#include "site/site_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

namespace zp {

namespace fs = std::filesystem;

namespace {

const char manifest_heading[] = "zarnetplus-cli site: the files below were written by zarnetplus-cli --format html";

// A manifest entry names a file in the folder itself and nothing else.
bool is_plain_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The files the manifest lists; `found` tells whether the folder has one.
std::set<std::string> read_manifest(const fs::path& folder, bool& found) {
    std::set<std::string> names;
    std::ifstream in(folder / site_manifest_name, std::ios::binary);
    found = false;
    std::string line;
    if (!in || !std::getline(in, line) || line != manifest_heading) return names;
    found = true;
    while (std::getline(in, line))
        if (is_plain_name(line) && line != site_manifest_name) names.insert(line);
    return names;
}

std::string system_reason(int error) { return std::strerror(error); }

// Writes `bytes` to a temporary file beside `target` and renames it over
// `target`.
std::string replace_file(const fs::path& target, const std::string& bytes) {
    const fs::path temporary = target.parent_path() / (".zarnetplus-tmp-" + std::to_string(getpid()) + "-" +
                                                       target.filename().string());
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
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

}  // namespace

std::string write_site_folder(const std::string& folder_name, const std::vector<site_file>& files, bool force) {
    const fs::path folder(folder_name);
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (fs::exists(status) && !fs::is_directory(status)) return folder_name + " exists and is not a folder";
    if (!fs::exists(status)) {
        fs::create_directories(folder, error);
        if (error) return "cannot make the folder " + folder_name + ": " + error.message();
    }

    bool have_manifest = false;
    const std::set<std::string> earlier = read_manifest(folder, have_manifest);
    std::set<std::string> wanted;
    for (const site_file& file : files) wanted.insert(file.name);

    // Anything in the folder that no manifest of ours lists belongs to someone else.
    std::vector<std::string> foreign;
    fs::directory_iterator entries(folder, error);
    if (error) return "cannot read the folder " + folder_name + ": " + error.message();
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name == site_manifest_name && have_manifest) continue;
        if (!earlier.contains(name)) foreign.push_back(name);
    }
    for (const std::string& name : foreign)
        if (wanted.contains(name) || name == site_manifest_name)
            return (fs::path(folder) / name).string() +
                   " was not written by zarnetplus-cli and would be replaced; move it away or choose another folder";
    if (!foreign.empty() && !force)
        return folder_name + " holds files that zarnetplus-cli did not write (such as " + foreign.front() +
               "); choose an empty or new folder, or give --force to write the site beside them";

    // The manifest lists the old and the new files while they are written,
    // so that an interrupted run leaves nothing the next run would take for
    // someone else's.
    std::set<std::string> during = earlier;
    during.insert(wanted.begin(), wanted.end());
    std::string failure = replace_file(folder / site_manifest_name, manifest_bytes(during));
    if (!failure.empty()) return failure;
    for (const site_file& file : files) {
        failure = replace_file(folder / file.name, file.bytes);
        if (!failure.empty()) return failure;
    }
    failure = replace_file(folder / site_manifest_name, manifest_bytes(wanted));
    if (!failure.empty()) return failure;
    for (const std::string& name : earlier) {
        if (wanted.contains(name)) continue;
        const fs::path stale = folder / name;
        if (fs::is_regular_file(fs::symlink_status(stale, error))) fs::remove(stale, error);
    }
    return {};
}

}  // namespace zp
