// The program-wide state of the instance that stays running: folders,
// settings, keywords, the source text, the quit flag, the received texts and
// the analysis that is running.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "shell/analysis_job.h"
#include "shell/settings.h"
#include "text/keyword_list.h"
#include "text/text.h"

namespace zp {

struct shell_state {
    text program_folder;           // ends in the separator (or empty)
    text data_folder;              // chosen once at start-up
    bool per_user_data_folder = false;  // the user's own: the dialogs open where the user works
    text last_source_folder;       // the folder of the last file loaded, ending in the separator
    std::vector<text> shown_sources;  // the files the reports in the view were read from
    std::size_t report_top_line = 0;  // the view's line shown at the top once the running analysis has ended
    zp::settings settings;         // loaded at start-up, saved at exit
    keyword_list keywords;         // built once at start-up
    text source;                   // the text of the last analysis
    bool quit = false;             // set by Quit or the close request; the loop then ends
    std::deque<text> received_texts;  // one per file-handed-over event posted, oldest first
    std::unique_ptr<analysis_job> analysis;  // the analysis running off the window's thread, if any
    text analysis_name;                      // the name its status lines show
};

}  // namespace zp
