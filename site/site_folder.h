// The folder a site is written to. The tool keeps a list of the files it
// wrote there (the manifest, ".zarnetplus-site"); only those files are ever
// replaced or removed. A folder that holds anything else is refused unless
// forced, and even then a file of someone else's is never overwritten.
#pragma once

#include <string>
#include <vector>

namespace zp {

inline constexpr const char* site_manifest_name = ".zarnetplus-site";

// One page of a site: a plain file name (no folder part) and its bytes.
struct site_file {
    std::string name;
    std::string bytes;
};

// Writes the files into `folder` (made, with its parents, when missing),
// replacing the files of an earlier site there and removing those of its
// files that the new site no longer has. Each file is written under a
// temporary name and renamed into place. Gives the reason it could not, or
// the empty string; on failure nothing the folder held before is lost.
std::string write_site_folder(const std::string& folder, const std::vector<site_file>& files, bool force);

}  // namespace zp
