// The Load and Save buttons' file actions: the dialogs, the name lines in the
// report view, reading the source and writing the report.
#pragma once

#include "shell/data_folder.h"
#include "text/text.h"

namespace zp {

struct shell_state;
class shell_platform;

// The folder both dialogs open in: the data folder, or, when that is the
// user's own settings folder, the folder of the last file loaded (the home
// folder, Documents on Windows, before any).
text dialog_folder(const shell_state& state, const shell_platform& platform);

// The folder of a loaded file, ending in the separator: a relative name is
// taken against `current_folder`. With the backslash separator (Windows) a
// name is absolute when it starts with a slash or backslash or a drive
// letter and colon, and its slashes become backslashes; otherwise a name is
// absolute when it starts with a slash.
text loaded_file_folder(text_view name, text_view current_folder, char16_t separator = folder_separator);

// Shows the "Source Code" dialog in `dialog_folder`, appends the chosen name
// (empty when cancelled) and one empty line to the report view without
// clearing it, and gives the name; the caller reads and analyses the file.
// The name line is the one the view shows at its top once that report is in.
text choose_source(shell_state& state, shell_platform& platform);

// Takes the report view's whole text, shows the "Report" dialog in
// `dialog_folder` and, unless it was cancelled, writes the text under the
// chosen name (".txt" appended when it has no extension). A name that is the
// same file (by identity, also through links) as a source of the reports
// shown is refused with `report_onto_source_message`. The status line then
// shows `report_saved_message`, or `report_write_failure_message` on a
// failure; the view is unchanged.
void save_report(const shell_state& state, shell_platform& platform);

}  // namespace zp
