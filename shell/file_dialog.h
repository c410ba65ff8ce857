// The rules of the open and save dialogs that need no window: the starting
// folder and proposed name, and the filter pairs. The platform shows the dialog.
#pragma once

#include <vector>

#include "shell/data_folder.h"
#include "text/text.h"

namespace zp {

enum class dialog_kind { open, save };

struct filter_pair {
    text label;     // e.g. "BAS (*.bas)"
    text pattern;   // e.g. "*.bas", several separated by ";"
};

// What the platform dialog is opened with. The first filter pair is
// preselected. The platform gives: the folder part of a typed path must
// exist, the current folder stays unchanged, no read-only box, the open
// dialog does not require an existing file, the save dialog neither asks
// before replacing nor adds an extension, names up to 259 characters.
struct file_dialog_request {
    dialog_kind kind = dialog_kind::open;
    text title;
    text starting_folder;   // empty: the platform's own choice
    text proposed_name;     // empty: an empty name field
    std::vector<filter_pair> filters;
};

struct default_path_parts {
    text starting_folder;
    text proposed_name;
};

// Split at the last separator; no separator, or only one at the very start:
// no folder and the whole path is the name. A name that is not allowed
// (see `allowed_file_name`) is dropped.
default_path_parts split_default_path(text_view default_path, char16_t separator = folder_separator);

// False for the empty name and for a name holding a control character or one
// of " : * ? / \ | < >.
bool allowed_file_name(text_view name);

// Labels and patterns alternate, separated by "|"; a label without a pattern
// is dropped.
std::vector<filter_pair> split_filter_text(text_view filter_text);

inline constexpr char16_t load_dialog_title[] = u"Source Code";
inline constexpr char16_t load_dialog_filter[] = u"BAS (*.bas;*.inc)|*.bas;*.inc;*.BAS;*.INC|All files (*.*)|*.*";
inline constexpr char16_t save_dialog_title[] = u"Report";
inline constexpr char16_t save_dialog_filter[] = u"Text (*.txt)|*.txt;*.csv|All files (*.*)|*.*";

// The request for a dialog of that kind, title, default path and filter text.
file_dialog_request dialog_request(dialog_kind kind, text_view title, text_view default_path, text_view filter_text,
                                   char16_t separator = folder_separator);

}  // namespace zp
