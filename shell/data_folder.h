// Where the tool keeps its settings: beside the program, in a portable
// "data" folder, in the editor's folder under the user's local data, or in a
// folder of the user's own when the program lies in a system folder (an
// installed program) or in a folder the user may not write to.
#pragma once

#include <vector>

#include "text/text.h"

namespace zp {

// The folder separator the data-folder and dialog rules use on this platform,
// and the per-user folder's name (under the local application data folder on
// Windows, under the XDG configuration home on Linux).
inline constexpr char16_t windows_user_folder_name[] = u"ZarnetPlus";
inline constexpr char16_t linux_user_folder_name[] = u"zarnetplus";
#ifdef _WIN32
inline constexpr char16_t folder_separator = u'\\';
inline constexpr const char16_t* per_user_folder_name = windows_user_folder_name;
#else
inline constexpr char16_t folder_separator = u'/';
inline constexpr const char16_t* per_user_folder_name = linux_user_folder_name;
#endif

// GUID texts of the known folders the shell asks for.
inline constexpr char16_t local_app_data_guid[] = u"{f1b32785-6fba-4fcf-9d55-7b8e7f157091}";
inline constexpr char16_t documents_guid[] = u"{fdd39ad0-238f-46af-adb4-6c85480369c7}";
inline constexpr char16_t program_files_guid[] = u"{905e63b6-c1bf-494e-b29c-65b732d3d21a}";
inline constexpr char16_t program_files_x86_guid[] = u"{7c5a40ef-a0fb-4bfc-874a-c0f2e0b9fa8e}";
inline constexpr char16_t windows_folder_guid[] = u"{f38bf404-1d43-42f2-9305-67de0b28fc23}";

// The services the folder rules need. The file services default to the
// platform functions of files/platform_files.h and the environment to the
// process's; the known folders come from each desktop platform's own
// service; tests give fakes.
class folder_services {
public:
    virtual ~folder_services() = default;
    // True when a file (not a folder) of that path exists.
    virtual bool file_exists(text_view path) const;
    // True when files can be created in the folder (ending in the separator).
    virtual bool folder_writable(text_view folder) const;
    // Creates the folder and any missing parents; true when it exists afterwards.
    virtual bool make_folder(text_view folder) const;
    // The known folder's path ending in the separator, or the empty text.
    virtual text known_folder_path(text_view guid_text) const = 0;
    // The value of an environment variable; empty when it is not set.
    virtual text environment_value(const char* name) const;
};

// The program file's path cut after its last backslash or slash (the empty
// text when it has neither).
text program_folder(text_view program_path);

// The rules below follow Windows with the backslash separator and Linux
// with the slash, so that both can be tried anywhere.

// The system folders, ending in the separator: /usr, /opt, /bin, /sbin and
// /snap on Linux; the known folders Program Files, Program Files (x86) and
// Windows on Windows (those the lookup finds).
std::vector<text> system_folders(const folder_services& folders, char16_t separator = folder_separator);

// True when `folder` is one of `system` or lies below one (letters compared
// without regard to case with the backslash separator, as Windows names are).
bool below_system_folder(text_view folder, const std::vector<text>& system, char16_t separator = folder_separator);

// The user's own settings folder, ending in the separator: the local
// application data folder + "ZarnetPlus\" on Windows;
// $XDG_CONFIG_HOME/zarnetplus/ on Linux (~/.config/zarnetplus/ when the
// variable is unset or not an absolute path). Empty when neither is known.
text per_user_settings_folder(const folder_services& folders, char16_t separator = folder_separator);

// The folder the dialogs open in when nothing was loaded yet and the
// settings are the user's own: Documents on Windows, the home folder on
// Linux; empty when unknown.
text home_folder(const folder_services& folders, char16_t separator = folder_separator);

struct data_folder_choice {
    text folder;          // where the settings are read and written; ends in the separator (or is empty: none)
    bool per_user = false;  // the user's own settings folder: the dialogs then open where the user works
    // Where an earlier version kept the settings: read when `folder` holds
    // none, never written.
    std::vector<text> earlier_folders;
};

// "portable.inf" and "Zarnet.exe" both in the program folder: program folder
// + "data" + separator. Only "Zarnet.exe": the local application data folder
// + "vorn" + separator + "Zarnet" + separator (relative when the lookup
// fails). A program folder in or below a system folder is never the data
// folder, whoever runs the program: the per-user settings folder is (created
// when missing), and the program folder and the former per-user folder (the
// local application data folder + `per_user_folder_name`, where it differs)
// are the earlier folders. Any other program folder is the data folder when
// it is writable; otherwise the per-user folder is, with the former one as
// the earlier folder, or the program folder when no per-user folder is known.
data_folder_choice choose_data_folder(text_view program_folder, const folder_services& folders,
                                      char16_t separator = folder_separator);

}  // namespace zp
