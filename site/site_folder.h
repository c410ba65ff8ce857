// The folder a site is written to. The tool keeps a list of the files it
// wrote there (the manifest, ".zarnetplus-site"); only those files are ever
// replaced or removed. A folder that holds anything else is refused unless
// forced, and even then a file of someone else's is never overwritten.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zp {

inline constexpr const char* site_manifest_name = ".zarnetplus-site";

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
    std::set<std::string> earlier;  // the files of the earlier site
    std::set<std::string> foreign;  // the files in the folder that are not ours
    std::set<std::string> written;
};

// Each gives the reason it could not, or the empty string. A page whose name
// is someone else's file is refused, and that file kept.
std::string open_site_folder(site_folder_writer& writer, const std::string& folder, bool force);
std::string write_site_page(site_folder_writer& writer, std::string_view name, std::string_view bytes);
std::string close_site_folder(site_folder_writer& writer);

// Writes the files into `folder` (made, with its parents, when missing),
// replacing the files of an earlier site there and removing those of its
// files that the new site no longer has. Each file is written under a
// temporary name and renamed into place. Gives the reason it could not, or
// the empty string; on failure nothing the folder held before is lost.
std::string write_site_folder(const std::string& folder, const std::vector<site_file>& files, bool force);

}  // namespace zp
