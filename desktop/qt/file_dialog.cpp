// Open and save dialogs: no overwrite question, no automatic extension, the
// current folder of the process left alone.

#include "desktop/qt/file_dialog.h"

#include <QDir>
#include <QFileInfo>

#include "desktop/qt/qt_text.h"

namespace zp {

// Runs Qt's own file dialog from a request and returns one path or empty text. show_file_dialog
// sets folder, filters and name before exec(), with name_filters turning each label and pattern
// pair into Qt's form: "Text" with "*.txt;*.*" becomes "Text (*.txt *)". The accept() override
// decides whether the dialog may close.
QStringList name_filters(const std::vector<filter_pair>& filters) {
    QStringList list;
    for (const auto& [label, pattern] : filters) {
        QStringList patterns;
        for (const QString& one : to_qstring(pattern).split(u';', Qt::SkipEmptyParts))
            patterns.append(one == QStringLiteral("*.*") ? QStringLiteral("*") : one);
        if (patterns.isEmpty()) patterns.append(QStringLiteral("*"));
        list.append(to_qstring(label) + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return list;
}

// Returning without the base call keeps the dialog open, so the user can correct the path.
void path_checking_dialog::accept() {
    QStringList files = selectedFiles();
    if (!files.isEmpty() && !QFileInfo(files.first()).dir().exists()) return;
    QFileDialog::accept();
}

text show_file_dialog(QWidget* owner, const file_dialog_request& request) {
    path_checking_dialog dialog(owner, to_qstring(request.title));
    // HideNameFilterDetails shows the label alone, without the patterns that name_filters puts in
    // parentheses.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite |
                      QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(request.kind == dialog_kind::save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets a name through that does not exist yet, in open dialogs too.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.starting_folder.empty()) dialog.setDirectory(to_qstring(request.starting_folder));
    QStringList filters = name_filters(request.filters);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.first());
    }
    if (!request.proposed_name.empty()) dialog.selectFile(to_qstring(request.proposed_name));
    if (dialog.exec() != QDialog::Accepted) return text();
    QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? text() : from_qstring(QDir::toNativeSeparators(chosen.first()));
}

}  // namespace zp
