// The settings file "ZarnetPlus.inf": window geometry, font size and the
// stored folder, read with forgiving rules and written in one fixed layout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace zp {

class folder_services;

struct settings {
    std::int32_t main_x = 200;     // "MainX": left edge of the outer frame
    std::int32_t main_y = 200;     // "MainY": top edge of the outer frame
    std::int32_t main_w = 700;     // "MainW": client width
    std::int32_t main_h = 287;     // "MainH": client height
    std::int32_t font_size = 12;   // "FontSize": point size of the report view's font
    text data_folder;              // "Data Folder" of group "General"
    text drive_root;               // "DriveRoot": the folder "A:/" stands for; empty: the program's folder
    std::int32_t follow_includes = 1;  // "FollowIncludes": 0 analyses the loaded file alone
};

// The point sizes "FontSize" may take; a value outside gives the default.
inline constexpr std::int32_t smallest_font_size = 6, largest_font_size = 72;

inline constexpr char16_t settings_file_name[] = u"ZarnetPlus.inf";
// The file the program writes is a few hundred bytes; anything bigger is not
// a settings file.
inline constexpr std::size_t settings_file_size_limit = 1 << 20;

// The settings a file's bytes give, every missing group or key at its
// default. UTF-8 after a byte-order mark, Latin-1 otherwise. "Data Folder"
// stays as read (empty when absent); a "FontSize" outside 6 to 72 is the default.
settings settings_from_bytes(std::string_view bytes);

// The file's bytes, byte for byte: BOM and CR LF, [Windows], "; Main Window",
// the five keys as "Key = value", an empty line, [General], "Data Folder = ...",
// "DriveRoot = ...", "FollowIncludes = ...", every line ended by CR LF.
std::string settings_file_bytes(const settings& values);

// Reads data_folder + "ZarnetPlus.inf" (defaults when it is missing,
// unreadable, not a regular file or bigger than the limit; no file is
// created, nothing waits on a pipe or device), then fills an empty "Data Folder" with the Documents
// folder of `folders` (empty when that lookup fails). When the data folder
// holds no settings file, the first of `earlier_folders` that holds one is
// read instead. An empty data folder gives the defaults.
settings load_settings(text_view data_folder, const folder_services& folders,
                       const std::vector<text>& earlier_folders = {});

// The font size `steps` points larger (smaller when negative), kept within 6 to 72.
std::int32_t stepped_font_size(std::int32_t font_size, int steps);

// Removes the temporary settings files that a write killed half-way left in
// the data folder ("ZarnetPlus.inf." and six letters or digits, regular
// files of the user only).
void remove_leftover_settings_files(text_view data_folder);

// Replaces data_folder + "ZarnetPlus.inf" atomically with the settings'
// bytes, through a symbolic link to its target, keeping the file's
// permissions. False when it cannot be written (nothing is reported to the
// user); a file the user may not write is left as it is. An empty data
// folder writes nothing.
bool save_settings(text_view data_folder, const settings& values);

}  // namespace zp
