// Choosing the data folder from what lies beside the program.

#include "shell/data_folder.h"

#include "files/platform_files.h"

namespace zp {

bool folder_services::file_exists(text_view path) const { return zp::file_exists(path); }

bool folder_services::folder_writable(text_view folder) const { return zp::folder_writable(folder); }

bool folder_services::make_folder(text_view folder) const { return zp::make_folder(folder); }

text program_folder(text_view program_path) {
    const std::size_t last = program_path.find_last_of(u"\\/");
    return last == text_view::npos ? text() : text(program_path.substr(0, last + 1));
}

text choose_data_folder(text_view program_folder, const folder_services& folders, char16_t separator) {
    const bool marker = folders.file_exists(text(program_folder) + u"portable.inf");
    const bool editor = folders.file_exists(text(program_folder) + u"Zarnet.exe");
    if (marker && editor) return text(program_folder) + u"data" + separator;
    if (editor) return folders.known_folder_path(local_app_data_guid) + u"vorn" + separator + u"Zarnet" + separator;
    if (folders.folder_writable(program_folder)) return text(program_folder);
    const text local = folders.known_folder_path(local_app_data_guid);
    if (local.empty()) return text(program_folder);
    const text per_user = local + per_user_folder_name + separator;
    folders.make_folder(per_user);
    return per_user;
}

}  // namespace zp
