// The Load and Save buttons' file actions.

#include "shell/file_actions.h"

#include <algorithm>

#include "shell/file_dialog.h"
#include "files/report_file.h"
#include "shell/shell_platform.h"
#include "shell/shell_state.h"
#include "shell/status_texts.h"

namespace zp {

text choose_source(const shell_state& state, shell_platform& platform) {
    text name = platform.choose_file(
        dialog_request(dialog_kind::open, load_dialog_title, state.data_folder, load_dialog_filter));
    platform.report().append_line(name);
    platform.report().append_line(u"");
    return name;
}

namespace {

// The lines a report file holds for the view's whole text (none for an empty one).
long long line_count_of(text_view whole_text) {
    if (whole_text.empty()) return 0;
    return 1 + static_cast<long long>(std::count(whole_text.begin(), whole_text.end(), u'\n'));
}

}  // namespace

void save_report(const shell_state& state, shell_platform& platform) {
    const text whole_text = platform.report().whole_text();
    const text chosen = platform.choose_file(
        dialog_request(dialog_kind::save, save_dialog_title, state.data_folder, save_dialog_filter));
    if (chosen.empty()) return;
    const text name = report_file_name(chosen);
    const text failure = write_report_file(name, whole_text);
    platform.show_status(failure.empty() ? report_saved_message(name, line_count_of(whole_text))
                                         : report_write_failure_message(name, failure));
}

}  // namespace zp
