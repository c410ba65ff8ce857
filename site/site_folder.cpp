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
std::string replace_file(const fs::path& target, std::string_view bytes) {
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

std::string foreign_file_message(const site_folder_writer& writer, const std::string& name) {
    return (fs::path(writer.folder) / name).string() +
           " was not written by zarnetplus-cli and would be replaced; move it away or choose another folder";
}

}  // namespace

std::string open_site_folder(site_folder_writer& writer, const std::string& folder_name, bool force) {
    writer = {folder_name, {}, {}, {}};
    const fs::path folder(folder_name);
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (fs::exists(status) && !fs::is_directory(status)) return folder_name + " exists and is not a folder";
    if (!fs::exists(status)) {
        fs::create_directories(folder, error);
        if (error) return "cannot make the folder " + folder_name + ": " + error.message();
    }

    bool have_manifest = false;
    writer.earlier = read_manifest(folder, have_manifest);

    // Anything in the folder that no manifest of ours lists belongs to someone else.
    fs::directory_iterator entries(folder, error);
    if (error) return "cannot read the folder " + folder_name + ": " + error.message();
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name == site_manifest_name && have_manifest) continue;
        if (!writer.earlier.contains(name)) writer.foreign.insert(name);
    }
    if (writer.foreign.contains(site_manifest_name)) return foreign_file_message(writer, site_manifest_name);
    if (!writer.foreign.empty() && !force)
        return folder_name + " holds files that zarnetplus-cli did not write (such as " + *writer.foreign.begin() +
               "); choose an empty or new folder, or give --force to write the site beside them";
    return replace_file(folder / site_manifest_name, manifest_bytes(writer.earlier));
}

std::string write_site_page(site_folder_writer& writer, std::string_view view_name, std::string_view bytes) {
    const std::string name(view_name);
    if (writer.foreign.contains(name)) return foreign_file_message(writer, name);
    const fs::path folder(writer.folder);
    if (!writer.earlier.contains(name) && !writer.written.contains(name)) {
        std::FILE* manifest = std::fopen((folder / site_manifest_name).c_str(), "ab");
        const bool listed = manifest && std::fputs((name + "\n").c_str(), manifest) >= 0;
        if (manifest && std::fclose(manifest) != 0) return "cannot write " + (folder / site_manifest_name).string();
        if (!listed) return "cannot write " + (folder / site_manifest_name).string() + ": " + system_reason(errno);
    }
    writer.written.insert(name);
    return replace_file(folder / name, bytes);
}

std::string close_site_folder(site_folder_writer& writer) {
    const fs::path folder(writer.folder);
    const std::string failure = replace_file(folder / site_manifest_name, manifest_bytes(writer.written));
    if (!failure.empty()) return failure;
    std::error_code error;
    for (const std::string& name : writer.earlier) {
        if (writer.written.contains(name)) continue;
        const fs::path stale = folder / name;
        if (fs::is_regular_file(fs::symlink_status(stale, error))) fs::remove(stale, error);
    }
    return {};
}

std::string write_site_folder(const std::string& folder, const std::vector<site_file>& files, bool force) {
    site_folder_writer writer;
    std::string failure = open_site_folder(writer, folder, force);
    if (!failure.empty()) return failure;
    // Every name is checked before the first is written.
    for (const site_file& file : files)
        if (writer.foreign.contains(file.name)) return foreign_file_message(writer, file.name);
    for (const site_file& file : files) {
        failure = write_site_page(writer, file.name, file.bytes);
        if (!failure.empty()) return failure;
    }
    return close_site_folder(writer);
}

}  // namespace zp
