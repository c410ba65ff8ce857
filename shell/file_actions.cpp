// The Load and Save buttons' file actions.

#include "shell/file_actions.h"

#include "shell/file_dialog.h"
#include "shell/report_file.h"
#include "shell/shell_platform.h"
#include "shell/shell_state.h"
#include "shell/status_messages.h"

namespace zp {

chosen_source load_chosen_source(const shell_state& state, shell_platform& platform) {
    chosen_source chosen;
    chosen.name = platform.choose_file(
        dialog_request(dialog_kind::open, load_dialog_title, state.data_folder, load_dialog_filter));
    platform.report().append_line(chosen.name);
    platform.report().append_line(u"");
    chosen.loaded = read_source_file(chosen.name);
    return chosen;
}

void save_report(const shell_state& state, shell_platform& platform) {
    const text whole_text = platform.report().whole_text();
    const text chosen = platform.choose_file(
        dialog_request(dialog_kind::save, save_dialog_title, state.data_folder, save_dialog_filter));
    if (chosen.empty()) return;
    const text name = report_file_name(chosen);
    const text failure = write_report_file(name, whole_text);
    if (!failure.empty()) platform.show_status(report_write_failure_message(name, failure));
}

}  // namespace zp
