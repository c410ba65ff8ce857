// The folder a site is written to. The tool keeps a list of the files it
// wrote there (the manifest, ".zarnetplus-site"); only those files are ever
// replaced or removed. A folder that holds anything else is refused unless
// forced, and even then a file of someone else's is never overwritten.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zp {

inline constexpr const char* site_manifest_name = ".zarnetplus-site";

// What every page of a site starts with in its head (after it, the version
// and the closing quote): a file without it was not written by this tool, or
// by a version from before the mark.
inline constexpr std::string_view site_page_mark = "<meta name=\"generator\" content=\"zarnetplus-cli ";

// True for the names the site writer gives its pages: index.html,
// symbols.html, calls.html and source-NAME.html (NAME of letters, digits,
// ".", "-" and "_").
bool is_site_page_name(std::string_view name);

// One page of a site: a plain file name (no folder part) and its bytes.
struct site_file {
    std::string name;
    std::string bytes;
};

// Writes the files into `folder` (made, with its parents, when missing),
// replacing the files of an earlier site there and removing those of its
// files that the new site no longer has. A file counts as the earlier site's
// only when the manifest lists it, its name is a page name and it carries
// the page mark; the pages of a site from before the mark are replaced only
// when forced, and nothing else is ever removed or replaced. Each file is
// written under a temporary name (".zarnetplus-tmp-PID-NAME") and renamed
// into place; temporaries of runs whose process is gone are removed first.
// Gives the reason it could not, or the empty string; on failure nothing the
// folder held before is lost.
std::string write_site_folder(const std::string& folder, const std::vector<site_file>& files, bool force);

}  // namespace zp
