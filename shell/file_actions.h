// The Load and Save buttons' file actions: the dialogs, the name lines in the
// report view, reading the source and writing the report.
#pragma once

#include "shell/source_file.h"

namespace zp {

struct shell_state;
class shell_platform;

struct chosen_source {
    text name;             // the dialog's result; empty when cancelled
    loaded_source loaded;  // its text, or the empty text and the reason it could not be read
};

// Shows the "Source Code" dialog in the data folder, appends the chosen name
// (empty when cancelled) and one empty line to the report view without
// clearing it, and reads the file.
chosen_source load_chosen_source(const shell_state& state, shell_platform& platform);

// Takes the report view's whole text, shows the "Report" dialog in the data
// folder and, unless it was cancelled, writes the text under the chosen name
// (".txt" appended when it has no extension). A failure shows
// `report_write_failure_message` in the status line; the view is unchanged.
void save_report(const shell_state& state, shell_platform& platform);

}  // namespace zp
