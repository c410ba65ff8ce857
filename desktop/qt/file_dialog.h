// The open and save dialogs on QFileDialog.
#pragma once

#include <vector>

#include <QFileDialog>
#include <QStringList>

#include "shell/file_dialog.h"

namespace zp {

// Qt name filters: the label shown, the patterns (";"-separated) applied;
// "*.*" matches every file as it does on Windows.
QStringList name_filters(const std::vector<filter_pair>& filters);

// A file dialog that accepts a typed path only when its folder exists.
class path_checking_dialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    void accept() override;
};

// Shows the dialog modally over `owner`; the chosen full path, or the empty text when cancelled.
text show_file_dialog(QWidget* owner, const file_dialog_request& request);

}  // namespace zp
