// workspace/willRenameFiles: before the editor renames or moves files, the
// #INCLUDE lines of every program are mended so that each still names the
// same file: a line that names a moved file names it at its new place, and a
// moved file's own lines that name other files by a relative path follow it.
// Each keeps its spelling: a path from the including file's folder stays
// one (with the separator it had), a drive path ("A:/") stays a drive path.

#include "lsp/file_renames.h"

#include <set>

#include "files/relative_names.h"

namespace zp::lsp {

namespace {

// Where `path` stands after the moves: a moved file, or a file inside a moved folder.
text moved_path(const std::vector<file_move>& moves, const text& path) {
    for (const file_move& move : moves) {
        if (path == move.from) return move.to;
        if (path.size() > move.from.size() && path.compare(0, move.from.size(), move.from) == 0 && path[move.from.size()] == u'/')
            return move.to + path.substr(move.from.size());
    }
    return path;
}

text folder_part(text_view path) {
    const std::size_t slash = path.rfind(u'/');
    return slash == text_view::npos ? text() : text(path.substr(0, slash + 1));
}

bool is_drive_name(text_view name) {
    return name.size() >= 2 && name[1] == u':' && ((name[0] >= u'a' && name[0] <= u'z') || (name[0] >= u'A' && name[0] <= u'Z'));
}

// The name that makes a directive of the file at `including` (in the program
// of `main`) name `target`, in the style of `old_name`; empty when `target`
// cannot be named so (a drive path to a file outside the main file's folder).
text new_include_name(text_view old_name, text_view including, text_view main, const text& target) {
    const bool backslashes = old_name.find(u'\\') != text_view::npos && old_name.find(u'/') == text_view::npos;
    text name;
    if (is_drive_name(old_name)) {
        const text folder = folder_part(main);
        if (target.compare(0, folder.size(), folder) != 0) return text();
        std::size_t prefix = 2;
        while (prefix < old_name.size() && (old_name[prefix] == u'/' || old_name[prefix] == u'\\')) ++prefix;
        name = text(old_name.substr(0, prefix)) + target.substr(folder.size());
    } else {
        name = relative_file_name(target, including);
    }
    if (backslashes)
        for (char16_t& c : name)
            if (c == u'/') c = u'\\';
    return name;
}

}  // namespace

std::optional<workspace_edit> include_line_renames(const std::vector<file_move>& moves,
                                                   const std::map<std::string, std::shared_ptr<const program_snapshot>>& programs,
                                                   const file_text_lookup& file_text, position_encoding encoding) {
    workspace_edit edits;
    std::set<std::string> done;  // a file that several programs read is mended once
    for (const auto& [root, program] : programs) {
        const std::vector<text>& files = program->program.files;
        const text& main = files.front();
        const text new_main = moved_path(moves, main);
        for (std::size_t k = 0; k < files.size(); ++k) {
            const std::string& uri = program->file_uris[k];
            if (!done.insert(uri).second) continue;
            const std::shared_ptr<const text> content = file_text(uri, files[k]);
            if (!content) continue;
            const text new_including = moved_path(moves, files[k]);
            const document_text document = make_document_text(*content);
            for (int line = 0; line < line_count(document); ++line) {
                const text_view line_view = line_text(document, line);
                const std::optional<text_view> name = include_directive_name(line_view);
                if (!name || name->empty()) continue;
                const text target = moved_path(moves, resolve_include_name(files[k], main, *name));
                // Nothing to mend when the line names the same file after the moves.
                if (resolve_include_name(new_including, new_main, *name) == target) continue;
                const text renamed = new_include_name(*name, new_including, new_main, target);
                if (renamed.empty()) continue;
                const std::size_t start = static_cast<std::size_t>(name->data() - line_view.data());
                const character_span span = encoded_span(line_view, start, start + name->size(), encoding);
                edits.changes[uri].push_back({{{line, span.first}, {line, span.last}}, renamed});
            }
        }
    }
    if (edits.changes.empty()) return std::nullopt;
    return edits;
}

}  // namespace zp::lsp
