// Any path through the extension rule of report names and the default-path
// split of the file dialogs.

#include "fuzz/fuzz_support.h"
#include "shell/file_dialog.h"
#include "files/report_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zp::fuzz::require;
    using zp::text;
    using zp::text_view;
    // Two input bytes make one UTF-16 unit, so the path may hold zeros and lone surrogates; empty
    // input gives an empty path.
    const text path = zp::fuzz::units_of(zp::fuzz::bytes_of(data, size));

    const text extension = zp::path_extension(path);
    require(extension.find_first_of(u". /\\\"") == text::npos, "an extension holds no dot, space, slash or quote");
    if (!extension.empty()) {
        // Searches the whole path, so this proves the dot and extension occur together somewhere,
        // not that they end it.
        require(path.find(u"." + extension) != text::npos, "an extension follows a dot of the path");
        require(zp::report_file_name(path) == path, "a path with an extension is kept as the report name");
    } else {
        require(zp::report_file_name(path) == path + u".txt", "a path without an extension gets .txt");
    }

    // Each path is split with both separators: for a/b split at a backslash, only an empty folder
    // can pass.
    for (char16_t separator : {u'\\', u'/'}) {
        const zp::default_path_parts parts = zp::split_default_path(path, separator);
        require(parts.proposed_name.empty() || zp::allowed_file_name(parts.proposed_name),
                "a proposed name is an allowed file name");
        if (parts.starting_folder.empty()) {
            require(parts.proposed_name.empty() || parts.proposed_name == path, "without a folder the name is the path");
        } else {
            // The folder comes without its closing separator: C:\a\b.txt gives C:\a, and adding
            // the separator back leaves b.txt as the rest.
            const text folder_part = parts.starting_folder + separator;
            require(text_view(path).starts_with(folder_part), "the starting folder begins the path");
            // Needs the prefix check first, as substr throws when the folder part is longer than
            // the path.
            const text_view rest = text_view(path).substr(folder_part.size());
            require(rest.find(separator) == text_view::npos, "the folder ends at the last separator");
            require(parts.proposed_name.empty() || parts.proposed_name == rest, "the name is what follows the folder");
        }
    }
    return 0;
}
