// One tags file for a whole project: several main programs named on the
// command line and every .bas file of the folder trees given with -R, each
// read with its #INCLUDE files, and every file's tags taken once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "files/keyword_files.h"
#include "formats/output_formats.h"

namespace zp {

struct project_sources {
    std::vector<text> files;    // main programs, as named
    std::vector<text> folders;  // folder trees whose .bas files (any letter case) are main programs
    std::vector<text> include_roots;  // besides each program's folder and the folder trees
    keyword_choice keywords;
    int threads = 0;
};

struct project_tags_result {
    project_tags tags;
    text failure;              // a program or folder that could not be read: nothing to write
    text output_read;          // the OUT that is one of the files read, when it is one
    bool incomplete = false;   // some #INCLUDE files could not be included
};

// Reads and analyses every program, one at a time, telling `warn` what goes
// wrong on the way; the tags name files relative to `output_path`'s folder
// (as given when it is empty).
project_tags_result gather_project_tags(const project_sources& sources, text_view output_path,
                                        const std::function<void(text_view message)>& warn);

}  // namespace zp
