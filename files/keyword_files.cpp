// Keyword files: their words, where the nearest one lies, and reading them
// for a program.

#include "files/keyword_files.h"

#include "files/platform_files.h"
#include "files/source_file.h"
#include "files/status_messages.h"

namespace zp {

namespace {


bool is_word_separator(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The folders from `folder` up to its root, each ending in the separator,
// with "." and ".." taken out.
std::vector<text> folders_upward(text_view folder) {
    // The root is measured first and kept apart from the components, so no ".." can take it away.
    const std::size_t root = path_root_length(folder);
    std::vector<text_view> components;
    for (std::size_t start = root; start < folder.size();) {
        std::size_t end = start;
        while (end < folder.size() && !is_path_separator(folder[end])) ++end;
        const text_view component = folder.substr(start, end - start);
        if (component == u"..") {
            // A ".." with no component left to drop is ignored, so "/../a" gives the same folders
            // as "/a".
            if (!components.empty()) components.pop_back();
        } else if (!component.empty() && component != u".") {
            components.push_back(component);
        }
        start = end + 1;
    }
    text path(folder.substr(0, root));
    if (!path.empty() && !is_path_separator(path.back()) && path.back() != u':') path += path_separator();  // "\\server\share"
    // Starts with the root alone and adds one component at a time: "/a/./b" yields "/", "/a/" and
    // "/a/b/".
    std::vector<text> upward{path};
    for (text_view component : components) {
        path += component;
        path += path_separator();
        upward.push_back(path);
    }
    // Turned round so that the nearest folder comes first; discover_keyword_file relies on front()
    // being the folder it passed in.
    return {upward.rbegin(), upward.rend()};
}

}  // namespace

keyword_file_words keyword_file_words_of(text_view content) {
    keyword_file_words out;
    int line = 1;
    for (std::size_t p = 0; p < content.size();) {
        const char16_t c = content[p];
        // CR LF is counted once, at its LF, and a lone CR counts by itself. The comment and word
        // loops below stop before a line end, so each one passes through here exactly once.
        if (c == u'\n' || (c == u'\r' && (p + 1 == content.size() || content[p + 1] != u'\n'))) ++line;
        if (is_word_separator(c)) {
            ++p;
        } else if (c == u'\'') {
            while (p < content.size() && content[p] != u'\n' && content[p] != u'\r') ++p;
        } else {
            // A quote also ends a word, so "ABC'note" gives the word "ABC" and then a comment. The
            // word has at least one character, because separators and quotes were handled above;
            // that keeps the loop moving.
            std::size_t end = p;
            while (end < content.size() && !is_word_separator(content[end]) && content[end] != u'\'') ++end;
            const text_view word = content.substr(p, end - p);
            // Only a "*" standing by itself is set aside; a word such as "A*" is kept like any
            // other.
            if (word == u"*") out.lone_star_lines.push_back(line);
            else out.words.emplace_back(word);
            p = end;
        }
    }
    return out;
}

text folder_of_program(text_view path) {
    // When the current folder is unknown, a bare relative name such as "a.bas" leaves the empty
    // text here, and keywords_for_program then skips the search.
    text absolute = path_root_length(path) > 0 ? text(path) : current_folder() + text(path);
    std::size_t last = absolute.size();
    while (last > 0 && !is_path_separator(absolute[last - 1])) --last;
    // Cuts just after the last separator: "/p/a.bas" becomes "/p/".
    absolute.resize(last);
    return absolute;
}

found_keyword_file discover_keyword_file(text_view folder, text_view home) {
    // The home folder goes through the same normalisation as the candidates, so both sides of the
    // comparison below end in a separator and hold no "." or "..". Its first entry is the home
    // folder itself.
    const std::vector<text> home_chain = home.empty() ? std::vector<text>() : folders_upward(home);
    for (const text& candidate : folders_upward(folder)) {
#ifdef _WIN32
        if (candidate.size() == path_root_length(candidate)) break;  // every user may create files there
#endif
        const text file = candidate + keyword_file_name;
        const bool present = path_exists(file);
        // Asked before the file is considered, and whether or not there is one: a shared folder
        // ends the search, so nothing above it is looked at either. A message is given only when a
        // file was actually there.
        if (change_access_of(candidate).others_may_write) {
            if (present) return {text(), untrusted_keyword_file_message(file, keyword_folder_shared_reason)};
            break;
        }
        if (present) {
            const change_access access = change_access_of(file);
            // path_exists is also true for a broken link, while change_access_of follows links.
            // Such a file is still returned, so that the attempt to read it supplies the reason
            // instead of the message about a foreign owner.
            if (access.exists && !access.owned_by_user_or_root)
                return {text(), untrusted_keyword_file_message(file, keyword_file_foreign_reason)};
            return {file, text()};
        }
        // The two stops come after the file check, so a keyword file right beside ".git" or in the
        // home folder itself is still used.
        if (path_exists(candidate + u".git")) break;
        if (!home_chain.empty() && same_path_text(candidate, home_chain.front())) break;
    }
    return {};
}

void add_keyword_file_text(program_keywords& into, text_view name, text_view content) {
    const keyword_file_words found = keyword_file_words_of(content);
    for (const text& word : found.words) add_keyword(into.keywords, word);
    for (int line : found.lone_star_lines) into.warnings.push_back(lone_star_message(name, line));
    into.files.emplace_back(name);
}

namespace {

// The reason a keyword file cannot be read, or the empty text with `content` set.
text read_keyword_file(text_view name, text& content) {
    std::string bytes;
    const text failure = read_small_regular_file(name, keyword_file_byte_limit, bytes);
    // The general size reason is exchanged for one that names the keyword file's own limit.
    if (failure == over_size_limit_reason) return keyword_file_too_large_reason;
    if (!failure.empty()) return failure;
    // Decoded by the same reader as program sources, so byte-order marks and padding characters
    // are treated alike in both.
    source_reader reader;
    reader.feed(bytes);
    content = reader.result();
    return text();
}

}  // namespace

program_keywords keywords_for_program(text_view program_path, const keyword_choice& choice,
                                      const keyword_list& built_in) {
    // Starts from a copy of the built-in list, which itself stays unchanged for other programs.
    program_keywords out{built_in, {}, {}, {}, {}};
    if (choice.discover) {
        const text folder = program_path.empty() ? current_folder() : folder_of_program(program_path);
        const found_keyword_file found =
            folder.empty() ? found_keyword_file() : discover_keyword_file(folder, home_folder());
        text content;
        const text failure = found.path.empty() ? text() : read_keyword_file(found.path, content);
        // When a file was left out, its path is empty and nothing was read, so that message is
        // tested first. With neither a message nor a path there was no file, and nothing is added.
        if (!found.skipped.empty()) out.skipped.push_back(found.skipped);
        else if (!failure.empty()) out.skipped.push_back(keyword_file_skipped_message(found.path, failure));
        else if (!found.path.empty()) add_keyword_file_text(out, found.path, content);
    }
    for (const text& name : choice.named) {
        text content;
        const text failure = read_keyword_file(name, content);
        if (!failure.empty()) {
            // Unlike a discovered file, a named one that cannot be read stops the loop. Words from
            // earlier files are already in `out`, so callers must look at `failure` before using
            // the keywords.
            out.failure = source_read_failure_message(name, failure);
            break;
        }
        add_keyword_file_text(out, name, content);
    }
    return out;
}

}  // namespace zp
