// The Load and Save buttons' file actions.

#include "shell/file_actions.h"

#include <algorithm>

#include "shell/data_folder.h"
#include "shell/file_dialog.h"
#include "files/platform_files.h"
#include "files/report_file.h"
#include "shell/shell_platform.h"
#include "shell/shell_state.h"
#include "shell/status_texts.h"

namespace zp {

// The current folder must end in the separator, because the name is joined to it directly:
// "src/a.bas" in "/home/u/" becomes "/home/u/src/a.bas" and gives "/home/u/src/".
text loaded_file_folder(text_view name, text_view current_folder, char16_t separator) {
    const bool absolute = separator == u'\\'
                              ? !name.empty() && (name[0] == u'\\' || name[0] == u'/' || (name.size() >= 2 && name[1] == u':'))
                              : !name.empty() && name[0] == u'/';
    text folder = program_folder(absolute ? text(name) : text(current_folder) + text(name));
    // The dialogs split their start path at the backslash alone.
    if (separator == u'\\') std::replace(folder.begin(), folder.end(), u'/', u'\\');
    return folder;
}

// The data folder wins unless the settings are the user's own; only then do the last source's
// folder and the home folder count.
text dialog_folder(const shell_state& state, const shell_platform& platform) {
    if (!state.per_user_data_folder) return state.data_folder;
    return state.last_source_folder.empty() ? home_folder(platform) : state.last_source_folder;
}

text choose_source(shell_state& state, shell_platform& platform) {
    text name = platform.choose_file(
        dialog_request(dialog_kind::open, load_dialog_title, dialog_folder(state, platform), load_dialog_filter));
    // Taken before the appends, so the count equals the zero-based index of the name line about to
    // be added.
    state.report_top_line = platform.report().line_count();
    platform.report().append_line(name);
    platform.report().append_line(u"");
    return name;
}

namespace {

// The lines a report file holds for the view's whole text (none for an empty one).
long long line_count_of(text_view whole_text) {
    if (whole_text.empty()) return 0;
    // Counts separators plus one: "a", line feed, "b" gives 2, and a trailing line feed counts as
    // starting one more line.
    return 1 + static_cast<long long>(std::count(whole_text.begin(), whole_text.end(), u'\n'));
}

}  // namespace

void save_report(const shell_state& state, shell_platform& platform) {
    // Read before the dialog opens, so what is written is the view as it stood when saving began.
    const text whole_text = platform.report().whole_text();
    const text chosen = platform.choose_file(
        dialog_request(dialog_kind::save, save_dialog_title, dialog_folder(state, platform), save_dialog_filter));
    if (chosen.empty()) return;
    // The extension is added before the comparison with the sources, so the check covers the name
    // that is really written.
    const text name = report_file_name(chosen);
    for (const text& source : state.shown_sources) {
        if (same_existing_file(name, source)) {
            platform.show_status(report_onto_source_message(name));
            return;
        }
    }
    const text failure = write_report_file(name, whole_text);
    platform.show_status(failure.empty() ? report_saved_message(name, line_count_of(whole_text))
                                         : report_write_failure_message(name, failure));
}

}  // namespace zp
