// Keyword files: the commands of newer versions of the dialect, which a
// program's folder (or one above it) names in a ".zarnetplus-keywords" file,
// or the user names on the command line. Their words join the built-in list
// for the program and its includes.
#pragma once

#include <cstddef>
#include <vector>

#include "analysis/dialect.h"
#include "text/keyword_list.h"

namespace zp {

inline constexpr char16_t keyword_file_name[] = u".zarnetplus-keywords";
inline constexpr std::size_t keyword_file_byte_limit = std::size_t(1) << 20;
inline constexpr char16_t keyword_file_too_large_reason[] = u"larger than the 1 MB a keyword file may have";

// The words of a keyword file's text: separated by blanks, tabs or line ends
// (LF, CR LF, CR), a "'" starting a comment to the line's end. Lone "*" words
// are left out; their 1-based line numbers are kept for the warning.
struct keyword_file_words {
    std::vector<text> words;
    std::vector<int> lone_star_lines;
};
keyword_file_words keyword_file_words_of(text_view content);

// The nearest keyword file for a program in `folder` (an absolute path; a
// trailing separator is optional): the folder's own, else its parent's, and
// so on. The search ends after a folder that holds ".git", at `home` (the
// home folder; empty: none) and at the root (on Windows before a drive's or
// a share's root, where every user may create files). As version control
// does with foreign folders, it takes nothing that another user may have put
// there: it reads no file in, and goes no higher than, a folder that users
// other than its owner may write to (its group or everyone), whoever owns
// it; and a file that belongs to neither the user nor root is left out.
struct found_keyword_file {
    text path;     // the file to use; empty when none is found
    text skipped;  // the message about a file found and left out; empty when none
};
found_keyword_file discover_keyword_file(text_view folder, text_view home);

// Why a keyword file found is left out.
inline constexpr char16_t keyword_folder_shared_reason[] = u"its folder may be written by users other than its owner";
inline constexpr char16_t keyword_file_foreign_reason[] = u"it belongs to another user";

// The folder that holds `path` (relative paths taken against the current
// folder), ending in the separator.
text folder_of_program(text_view path);

// What a program is analysed with: the keyword files named on the command
// line (in order) and whether the nearest one is looked for as well.
struct keyword_choice {
    std::vector<text> named;
    bool discover = true;
};

struct program_keywords {
    keyword_list keywords;         // the built-in list with every file's words
    std::vector<text> files;       // the files whose words were taken: the discovered one, then the named ones
    std::vector<text> warnings;    // lone "*"s: the analysis goes on
    std::vector<text> skipped;     // a discovered file left out (unreadable, or others may have put it there)
    text failure;                  // a named file that cannot be read: no analysis
};

// The keywords for the program at `program_path`; an empty path is standard
// input, whose search starts in the current folder.
program_keywords keywords_for_program(text_view program_path, const keyword_choice& choice,
                                      const keyword_list& built_in);

// Adds the words of `content` (the text of a keyword file named `name`) to
// `into`, with a warning for each lone "*".
void add_keyword_file_text(program_keywords& into, text_view name, text_view content);

}  // namespace zp
