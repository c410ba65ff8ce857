// Where the tool keeps its settings: beside the program, in a portable
// "data" folder, in the editor's folder under the user's local data, or,
// when the program's folder is not writable (an installed program), in a
// folder of its own under the user's local data.
#pragma once

#include "text/text.h"

namespace zp {

// The folder separator the data-folder and dialog rules use on this platform.
// The per-user folder's name under the local application data folder
// (the XDG data home on Linux).
#ifdef _WIN32
inline constexpr char16_t folder_separator = u'\\';
inline constexpr char16_t per_user_folder_name[] = u"ZarnetPlus";
#else
inline constexpr char16_t folder_separator = u'/';
inline constexpr char16_t per_user_folder_name[] = u"zarnetplus";
#endif

// GUID texts of the two known folders the shell asks for.
inline constexpr char16_t local_app_data_guid[] = u"{f1b32785-6fba-4fcf-9d55-7b8e7f157091}";
inline constexpr char16_t documents_guid[] = u"{fdd39ad0-238f-46af-adb4-6c85480369c7}";

// The two services the folder rules need. The file test defaults to the
// platform function of files/platform_files.h; the known folders come from
// each desktop platform's own service; tests give fakes.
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
};

// The program file's path cut after its last backslash or slash (the empty
// text when it has neither).
text program_folder(text_view program_path);

// "portable.inf" and "Zarnet.exe" both in the program folder: program folder
// + "data" + separator. Only "Zarnet.exe": the local application data folder
// + "vorn" + separator + "Zarnet" + separator (relative when the lookup
// fails). Otherwise the program folder itself when it is writable, else the
// local application data folder + `per_user_folder_name` + separator
// (created when missing; the program folder when the lookup fails).
text choose_data_folder(text_view program_folder, const folder_services& folders,
                        char16_t separator = folder_separator);

}  // namespace zp
