// Choosing the data folder from what lies beside the program and where it lies.

#include "shell/data_folder.h"

#include <cstdlib>

#include "files/platform_files.h"

namespace zp {

// Picks the folder for the settings by asking a folder_services object about files, write access,
// known folders and the environment. choose_data_folder tries its cases in a fixed order and
// returns at the first that fits; the helpers build paths that end in the separator and use the
// empty text for "unknown". Nothing is kept between calls, and the one change made on disk is
// creating the per-user folder.
bool folder_services::file_exists(text_view path) const { return zp::file_exists(path); }

// The zp:: is needed: without it the call would find this member and recurse without end.
bool folder_services::folder_writable(text_view folder) const { return zp::folder_writable(folder); }

bool folder_services::make_folder(text_view folder) const { return zp::make_folder(folder); }

text folder_services::environment_value(const char* name) const {
    const char* value = std::getenv(name);
    return value ? text_from_bytes(value, -1, text_encoding::utf8) : text();
}

text program_folder(text_view program_path) {
    const std::size_t last = program_path.find_last_of(u"\\/");
    return last == text_view::npos ? text() : text(program_path.substr(0, last + 1));
}

namespace {

bool windows_rules(char16_t separator) { return separator == u'\\'; }

const char16_t* user_folder_name(char16_t separator) {
    return windows_rules(separator) ? windows_user_folder_name : linux_user_folder_name;
}

text with_separator(text folder, char16_t separator) {
    // An empty folder stays empty, so an unknown folder does not turn into the root "/". A final
    // slash is accepted under the Windows rules too.
    if (!folder.empty() && folder.back() != separator && folder.back() != u'/') folder.push_back(separator);
    return folder;
}

char16_t folded(char16_t c, bool fold) {
    if (fold && c == u'/') return u'\\';
    return fold ? fold_ascii(c) : c;
}

}  // namespace

std::vector<text> system_folders(const folder_services& folders, char16_t separator) {
    if (!windows_rules(separator)) return {u"/usr/", u"/opt/", u"/bin/", u"/sbin/", u"/snap/"};
    std::vector<text> found;
    for (const char16_t* guid : {program_files_guid, program_files_x86_guid, windows_folder_guid})
        if (text folder = folders.known_folder_path(guid); !folder.empty()) found.push_back(with_separator(folder, separator));
    return found;
}

bool below_system_folder(text_view folder, const std::vector<text>& system, char16_t separator) {
    const bool fold = windows_rules(separator);
    for (const text& top : system) {
        // An empty entry would match every folder, and a folder shorter than the entry cannot
        // start with it.
        if (top.empty() || folder.size() < top.size()) continue;
        bool same = true;
        // The entry's final separator takes part in the comparison: "/usr2/x/" differs from
        // "/usr/" at the fifth character, while "/usr/bin/" matches all five.
        for (std::size_t k = 0; same && k < top.size(); ++k) same = folded(folder[k], fold) == folded(top[k], fold);
        if (same) return true;
    }
    return false;
}

text per_user_settings_folder(const folder_services& folders, char16_t separator) {
    if (windows_rules(separator)) {
        const text local = folders.known_folder_path(local_app_data_guid);
        return local.empty() ? text() : local + user_folder_name(separator) + separator;
    }
    // The XDG rule: a relative value is to be ignored.
    text base = folders.environment_value("XDG_CONFIG_HOME");
    if (base.empty() || base.front() != u'/') {
        const text home = folders.environment_value("HOME");
        if (home.empty()) return text();
        // With HOME=/home/u the base becomes /home/u/.config, and the return below makes it
        // /home/u/.config/zarnetplus/.
        base = with_separator(home, separator) + u".config";
    }
    return with_separator(base, separator) + user_folder_name(separator) + separator;
}

text home_folder(const folder_services& folders, char16_t separator) {
    if (windows_rules(separator)) return folders.known_folder_path(documents_guid);
    return with_separator(folders.environment_value("HOME"), separator);
}

data_folder_choice choose_data_folder(text_view program_folder, const folder_services& folders, char16_t separator) {
    const bool marker = folders.file_exists(text(program_folder) + u"portable.inf");
    const bool editor = folders.file_exists(text(program_folder) + u"Zarnet.exe");
    const auto only = [](text folder) { return data_folder_choice{std::move(folder), false, {}}; };
    // portable.inf counts only together with Zarnet.exe; alone it changes nothing and the system
    // folder test decides.
    if (marker && editor) return only(text(program_folder) + u"data" + separator);
    if (editor) return only(folders.known_folder_path(local_app_data_guid) + u"vorn" + separator + u"Zarnet" + separator);
    const bool system = below_system_folder(program_folder, system_folders(folders, separator), separator);
    // The system test comes first, so a user who may write to a system folder still gets the
    // per-user folder.
    if (!system && folders.folder_writable(program_folder)) return only(text(program_folder));
    data_folder_choice choice{per_user_settings_folder(folders, separator), true, {}};
    if (choice.folder.empty()) {
        // No folder of the user's own is known: a system folder is still never used.
        if (!system) return only(text(program_folder));
        // The chosen folder stays empty here, which means no place to write, but settings beside
        // the program can still be read.
        choice.per_user = false;
        choice.earlier_folders.emplace_back(program_folder);
        return choice;
    }
    folders.make_folder(choice.folder);
    // Earlier versions kept the settings under the local data folder (the XDG data home on Linux).
    const text local = folders.known_folder_path(local_app_data_guid);
    const text former = local.empty() ? text() : local + user_folder_name(separator) + separator;
    // Under the Windows rules both paths are built from the same folder and name, so the
    // comparison keeps the chosen folder out of its own list of earlier ones.
    if (!former.empty() && former != choice.folder) choice.earlier_folders.push_back(former);
    if (system) choice.earlier_folders.emplace_back(program_folder);
    return choice;
}

}  // namespace zp
