// The folder a site is written to. The tool keeps a list of the files it
// wrote there (the manifest, ".zarnetplus-site") and marks each of them;
// only files that the list names, that have a name the site writer gives and
// that carry the mark are ever replaced or removed. A folder that holds
// anything else is refused unless forced, and even then a file of someone
// else's is never overwritten. Temporary files are named with the process
// id, removed when a stop signal ends the run, and those of runs whose
// process is gone are removed by the next run.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zp {

inline constexpr const char* site_manifest_name = ".zarnetplus-site";

// The marks of the site's files, each followed by the version: a page has
// the first in its head (then the closing quote), a style sheet or script
// starts with the second, which the folder writer puts there.
inline constexpr std::string_view site_page_mark = "<meta name=\"generator\" content=\"zarnetplus-cli ";
inline constexpr std::string_view site_script_mark = "/* zarnetplus-cli ";

// True for the names the site writer gives its files: letters, digits, ".",
// "-", "_" and "~" (pages of files whose names collided), not starting with
// a dot, ending in .html, .svg, .css or .js (a drawing carries the page's
// mark in a comment).
bool is_site_file_name(std::string_view name);

// One page of a site: a plain file name (no folder part) and its bytes.
struct site_file {
    std::string name;
    std::string bytes;
};

// A site being written page by page. Opening checks the folder; each page
// is listed in the manifest before it is written, so that an interrupted run
// leaves nothing the next run would take for someone else's; closing lists
// just the new site's files and removes those of the earlier site that it
// no longer has.
struct site_folder_writer {
    std::string folder;
    std::set<std::string> earlier;  // the files of the earlier site: listed, named as ours and marked
    std::set<std::string> unmarked; // listed and named as ours but unmarked: a site from before the mark
    std::set<std::string> foreign;  // the files in the folder that are not ours
    std::set<std::string> written;
};

// Each gives the reason it could not, or the empty string. A page whose name
// is someone else's file is refused, and that file kept. The pages of a site
// from before the mark are replaced only when forced, and never removed.
std::string open_site_folder(site_folder_writer& writer, const std::string& folder, bool force);
std::string write_site_page(site_folder_writer& writer, std::string_view name, std::string_view bytes);
std::string close_site_folder(site_folder_writer& writer);

}  // namespace zp
