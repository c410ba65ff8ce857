// Document links: each #INCLUDE line's name to the file it names.

#include "lsp/document_links.h"

#include "analysis/program_includes.h"
#include "files/include_files.h"
#include "files/platform_files.h"
#include "lsp/uri.h"

namespace zp::lsp {

// Gives a link for each #INCLUDE line whose target the include folders allow. The name is cut out
// of the line, resolved to a path, looked up without regard to letter case when nothing is there,
// and checked against the roots last, so that the check sees the path the link will carry.
std::vector<document_link_answer> include_links(const document_text& document, const text& own_path, const text& main_path,
                                                const text& drive_root, const std::vector<text>& roots, position_encoding encoding) {
    std::vector<document_link_answer> out;
    for (int line = 0; line < line_count(document); ++line) {
        const text_view written = line_text(document, line);
        const std::optional<text_view> name = include_directive_name(written);
        if (!name) continue;
        // The name is a view into `written`, so the distance between the two pointers is its
        // column.
        const auto start = static_cast<std::size_t>(name->data() - written.data());
        text target = resolve_include_name(own_path, main_path, *name, drive_root);
        if (!path_exists(target))
            if (letter_case_match match = match_letter_case(target); !match.path.empty()) target = std::move(match.path);
        if (!include_refusal(target, roots).empty()) continue;  // never a link out of the program's folders
        const character_span span = encoded_span(written, start, start + name->size(), encoding);
        const text_range range{{line, span.first}, {line, span.last}};
        out.push_back({range, uri_of_path(target)});
    }
    return out;
}

}  // namespace zp::lsp
