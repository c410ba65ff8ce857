// Reading the include roots out of the protocol's messages.

#include "lsp/include_roots.h"

#include "analysis/program_includes.h"
#include "lsp/unicode_text.h"
#include "lsp/uri.h"

namespace zp::lsp {

// Turns JSON settings and workspace lists into folder paths, then places relative ones in a
// workspace folder. include_roots_setting reads its entries through folder_setting and may still
// return relative paths; configured_include_roots resolves those once the workspace folders are
// known. Entries that are not strings give an empty text, which the list reader drops.
text folder_setting(const json& entry) {
    if (!entry.is_string()) return text();
    const std::string& value = entry.get_ref<const std::string&>();
    return value.starts_with("file:") ? path_of_uri(value) : utf16_from_utf8(value);
}

text drive_root_for(text_view setting, text_view document_path, const std::vector<text>& workspace_folders) {
    // An empty, rooted or drive-letter setting needs no workspace folder and comes back unchanged.
    if (setting.empty() || setting.front() == u'/' || (setting.size() >= 2 && setting[1] == u':')) return text(setting);
    const text* folder = nullptr;
    // The first match in list order wins, even when a later, nested folder also holds the
    // document.
    for (const text& workspace : workspace_folders)
        if (folder == nullptr && path_lies_inside(document_path, workspace, false)) folder = &workspace;
    if (folder == nullptr && !workspace_folders.empty()) folder = &workspace_folders.front();
    if (folder == nullptr) return text();
    return normalised_path(*folder + u"/" + text(setting));
}

std::vector<text> workspace_folder_paths(const json& folders) {
    std::vector<text> paths;
    if (!folders.is_array()) return paths;
    for (const json& folder : folders)
        if (folder.is_object() && folder.contains("uri"))
            if (text path = path_of_uri(folder["uri"].is_string() ? folder["uri"].get<std::string>() : ""); !path.empty())
                paths.push_back(std::move(path));
    return paths;
}

std::vector<text> initial_workspace_paths(const json& initialize_params) {
    // An array is final, even an empty one: rootUri counts only when workspaceFolders is missing
    // or, say, null.
    if (initialize_params.contains("workspaceFolders") && initialize_params["workspaceFolders"].is_array())
        return workspace_folder_paths(initialize_params["workspaceFolders"]);
    // The null default lets one is_string test cover both a missing and a null rootUri.
    const json root = initialize_params.value("rootUri", json());
    if (root.is_string())
        if (text path = path_of_uri(root.get<std::string>()); !path.empty()) return {std::move(path)};
    return {};
}

std::vector<text> include_roots_setting(const json& value) {
    std::vector<text> folders;
    if (!value.is_array()) return folders;
    for (const json& entry : value)
        if (text folder = folder_setting(entry); !folder.empty()) folders.push_back(std::move(folder));
    return folders;
}

std::vector<text> configured_include_roots(const std::vector<text>& configured, const std::vector<text>& workspace_folders) {
    std::vector<text> folders;
    for (const text& folder : configured) {
        const bool absolute = folder.starts_with(u'/') || folder.starts_with(u'\\') || (folder.size() >= 2 && folder[1] == u':');
        // With the first workspace folder "/w", "lib" becomes "/w/lib" and "/inc" stays; the order
        // of the setting is kept.
        if (absolute) folders.push_back(folder);
        else if (!workspace_folders.empty()) folders.push_back(workspace_folders.front() + u'/' + folder);
    }
    return folders;
}

}  // namespace zp::lsp
