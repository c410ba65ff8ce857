// The Load and Save buttons' file actions: the dialogs, the name lines in the
// report view, reading the source and writing the report.
#pragma once

#include "text/text.h"

namespace zp {

struct shell_state;
class shell_platform;

// Shows the "Source Code" dialog in the data folder, appends the chosen name
// (empty when cancelled) and one empty line to the report view without
// clearing it, and gives the name; the caller reads and analyses the file.
text choose_source(const shell_state& state, shell_platform& platform);

// Takes the report view's whole text, shows the "Report" dialog in the data
// folder and, unless it was cancelled, writes the text under the chosen name
// (".txt" appended when it has no extension). The status line then shows
// `report_saved_message`, or `report_write_failure_message` on a failure;
// the view is unchanged.
void save_report(const shell_state& state, shell_platform& platform);

}  // namespace zp
