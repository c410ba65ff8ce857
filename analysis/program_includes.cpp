// Expanding #INCLUDE directives with an explicit stack of open files, so a
// long chain of includes needs no deep recursion.

#include "analysis/program_includes.h"

#include "analysis/dialect.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace zp {
namespace {

bool is_separator(char16_t c) { return c == u'/' || c == u'\\'; }

// The folder part of a path with its last separator; empty for a bare name.
text_view folder_of(text_view path) {
    const std::size_t last = path.find_last_of(u"/\\");
    return last == text_view::npos ? text_view() : path.substr(0, last + 1);
}

}  // namespace

// Works on the text alone, without asking the file system: "a/./b\..\c" becomes "a/c". Up to two
// leading separators are kept as the root. A ".." with nothing to cancel stays in a relative path
// but is dropped after a root, so "/../x" becomes "/x". An empty result becomes ".".
text normalised_path(text_view path) {
    std::size_t root = 0;
    while (root < path.size() && root < 2 && is_separator(path[root])) ++root;
    std::vector<text_view> components;
    std::size_t start = root;
    // A path that ends in a separator gives one last empty component here, which is skipped like
    // those between doubled separators.
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !is_separator(path[end])) ++end;
        const text_view component = path.substr(start, end - start);
        if (component == u"..") {
            if (!components.empty() && components.back() != u"..") components.pop_back();
            else if (root == 0) components.push_back(component);
        } else if (!component.empty() && component != u".") {
            components.push_back(component);
        }
        start = end + 1;
    }
    text out(root, u'/');
    for (std::size_t k = 0; k < components.size(); ++k) {
        if (k > 0) out += u'/';
        out += components[k];
    }
    return out.empty() ? text(u".") : out;
}

namespace {

bool starts_with_drive(text_view name) {
    return name.size() >= 2 && name[1] == u':' &&
           ((name[0] >= u'A' && name[0] <= u'Z') || (name[0] >= u'a' && name[0] <= u'z'));
}

// A line of a file without its LF; CRs are kept (the analysis removes them).
struct file_frame {
    // The index into the program's files, 0 for the main file.
    int file;
    text_view source;
    // Where the next unread line starts. It can end up one past the text's size, when the last
    // line has no LF.
    std::size_t position = 0;
    // The number of the line read last, counted from 1 within this file; 0 before the first.
    int line = 0;
};

// The result views either `line` itself or `storage`, so it holds only until the next call with
// the same storage.
text_view without_carriage_returns(text_view line, text& storage) {
    if (line.find(u'\r') == text_view::npos) return line;
    storage.clear();
    for (char16_t c : line)
        if (c != u'\r') storage += c;
    return storage;
}

}  // namespace

// Gives the text between the quotes, as a view into `line`. After the closing quote only blanks or
// an apostrophe comment may follow; otherwise the line is no directive. An empty name is still
// returned as a name, and expand_includes reports it.
std::optional<text_view> include_directive_name(text_view line) {
    if (!is_include_line(line)) return std::nullopt;
    std::size_t k = line.find_first_not_of(u' ') + include_directive.size();
    while (k < line.size() && is_blank(line[k])) ++k;
    if (k >= line.size() || line[k] != string_quote) return std::nullopt;
    const std::size_t name_start = k + 1, name_end = closing_quote(line, k);
    if (name_end == text_view::npos) return std::nullopt;
    k = name_end + 1;
    while (k < line.size() && is_blank(line[k])) ++k;
    if (k < line.size() && line[k] != comment_mark) return std::nullopt;
    return line.substr(name_start, name_end - name_start);
}

// Jumps from one # to the next and tests only the lines that hold one, which spares splitting the
// whole source into lines.
bool has_include_directive(text_view source) {
    text storage;
    for (std::size_t hash = source.find(u'#'); hash != text_view::npos; hash = source.find(u'#', hash + 1)) {
        const std::size_t start = source.find_last_of(u'\n', hash) + 1;  // npos + 1 is 0
        std::size_t end = source.find(u'\n', hash);
        if (end == text_view::npos) end = source.size();
        if (include_directive_name(without_carriage_returns(source.substr(start, end - start), storage))) return true;
        // Goes on from the line's end, so a line with several # is tested once. At the end of the
        // source the next search starts at its size and finds nothing.
        hash = end == source.size() ? end - 1 : end;
    }
    return false;
}

// Chooses the folder a name is relative to. A name with a drive goes under `drive_folder`, or the
// main file's folder when that is empty: "C:\lib\x" with the main file "/p/m" gives "/p/lib/x". A
// name that starts with a separator stands alone, and any other is taken from the including file's
// folder.
text resolve_include_name(text_view including_path, text_view main_path, text_view name, text_view drive_folder) {
    text joined;
    if (starts_with_drive(name)) {
        joined = drive_folder.empty() ? text(folder_of(main_path)) : text(drive_folder);
        if (!joined.empty() && !is_separator(joined.back())) joined += u'/';
        // The separators after the drive go too, so that the rest joins on as a relative path.
        name.remove_prefix(2);
        while (!name.empty() && is_separator(name.front())) name.remove_prefix(1);
    } else if (name.empty() || !is_separator(name.front())) {
        joined = folder_of(including_path);
    }
    joined += name;
    return normalised_path(joined);
}

namespace {

// The characters a text adds to the expanded program: a last line without
// an LF gets one.
std::size_t expanded_size(text_view source) {
    return source.size() + (!source.empty() && source.back() != u'\n' ? 1 : 0);
}

// Ends an expansion that would pass the bound: no line of it is kept.
void stop_too_large(expanded_program& program, include_problem problem) {
    problem.kind = include_problem_kind::too_large;
    // Swapping with an empty text releases the memory, which clearing need not do.
    text().swap(program.source);
    std::vector<line_origin>().swap(program.origins);
    // This must be the last problem added, because program_too_large looks only there.
    program.problems.push_back(std::move(problem));
}

}  // namespace

// Each turn of the loop takes one line from the innermost open file. A directive that can be
// followed opens a new frame and is itself left out; any other line is copied with its origin. So
// `origins` has one element per line of the expanded source, and the includer resumes after its
// directive once the included file ends.
expanded_program expand_includes(text_view main_path, text_view main_source, const include_reader& read,
                                 const include_options& options) {
    expanded_program program;
    // The main file takes index 0. `sources` starts with one unused element, so that both lists
    // share their indexes.
    program.files.emplace_back(main_path);
    if (expanded_size(main_source) > max_program_characters) {
        stop_too_large(program, include_problem{include_problem_kind::too_large, 0, 0, text(main_path), text()});
        return program;
    }
    program.source.reserve(main_source.size() + main_source.size() / 64 + 1);
    // Texts of the included files (a deque: the open frames view them while
    // more are added; each is let go when its frame closes), the directive
    // that expanded each path and each file identity first, the reasons of
    // the paths that failed.
    std::deque<text> sources(1);
    std::unordered_map<text, line_origin> first_directive, first_of_identity;
    std::unordered_map<text, text> failure_of_path;
    // The files being included, by path and by identity (the path when the
    // identity is unknown).
    std::vector<text> open_paths{normalised_path(main_path)};
    std::vector<text> open_identities{options.main_identity.empty() ? open_paths.front() : options.main_identity};

    std::vector<file_frame> stack{file_frame{0, main_source}};
    text storage;
    while (!stack.empty()) {
        // This reference dies when the stack grows or shrinks, so the file and line number are
        // copied out below before a frame can be pushed.
        file_frame& frame = stack.back();
        if (frame.position >= frame.source.size()) {
            // Only included texts are owned here; the main source belongs to the caller.
            if (frame.file > 0) text().swap(sources[std::size_t(frame.file)]);
            stack.pop_back();
            // The two lists of open files shrink and grow together with the stack.
            open_paths.pop_back();
            open_identities.pop_back();
            continue;
        }
        std::size_t end = frame.source.find(u'\n', frame.position);
        if (end == text_view::npos) end = frame.source.size();
        const text_view line = frame.source.substr(frame.position, end - frame.position);
        frame.position = end + 1;
        const text_view clean = without_carriage_returns(line, storage);
        // A last line without an LF that holds nothing but CRs is no line.
        if (end == frame.source.size() && clean.empty()) continue;
        const int file = frame.file, line_number = ++frame.line;

        if (const std::optional<text_view> name = include_directive_name(clean)) {
            // The problem starts as unreadable, which suits an empty name or a failed read; the
            // other branches change the kind. It is recorded only if no file gets included.
            include_problem problem{include_problem_kind::unreadable, file, line_number,
                                    resolve_include_name(program.files[std::size_t(file)], main_path, *name,
                                                         options.drive_folder),
                                    text()};
            const auto is_open = [](const std::vector<text>& open, const text& key) {
                return std::find(open.begin(), open.end(), key) != open.end();
            };
            const auto repeated_after = [&problem](const line_origin& first) {
                problem.kind = include_problem_kind::repeated;
                problem.first_file = first.file;
                problem.first_line = first.line;
            };
            int included = -1;
            text included_identity;
            if (name->empty()) {
                problem.reason = u"the name is empty";
            } else if (is_open(open_paths, problem.path)) {
                // Tested before the repeats: an included file that is still open is also in
                // `first_directive`, and would otherwise be reported as a repeat instead of a
                // cycle.
                problem.kind = include_problem_kind::cycle;
            } else if (int(stack.size()) > max_include_depth) {
                // The stack counts the main file as well, so max_include_depth included files can
                // be open at once before the next is refused.
                problem.kind = include_problem_kind::too_deep;
            } else if (auto known = first_directive.find(problem.path); known != first_directive.end()) {
                repeated_after(known->second);
            } else if (auto failed = failure_of_path.find(problem.path); failed != failure_of_path.end()) {
                // A path that failed once is not read again; each further directive reports the
                // same reason.
                problem.reason = failed->second;
            } else {
                included_file got = read(problem.path);
                // Without a differing found path the requested one counts, and without an identity
                // the path stands in for it.
                const text found = got.found_path.empty() ? problem.path : got.found_path;
                const text identity = got.identity.empty() ? found : got.identity;
                if (got.too_large) {
                    problem.path = found;
                    stop_too_large(program, std::move(problem));
                    return program;
                }
                if (!got.failure.empty()) {
                    problem.reason = got.failure;
                    // The reason is copied into the problem before it is moved into the map; the
                    // other order would leave it unspecified.
                    failure_of_path.emplace(problem.path, std::move(got.failure));
                } else if (is_open(open_identities, identity)) {
                    // The checks by path came before the read. These by identity come after it,
                    // and catch one file reached through two different paths.
                    problem.kind = include_problem_kind::cycle;
                } else if (auto known_file = first_of_identity.find(identity); known_file != first_of_identity.end()) {
                    repeated_after(known_file->second);
                } else {
                    // The last value is the number that the next line of the expanded program will
                    // get. The directive is copied because `clean` may view `storage`, which later
                    // lines overwrite.
                    if (!got.found_path.empty())
                        program.case_notes.push_back(include_case_note{file, line_number, text(*name), found, text(clean),
                                                                    int(program.origins.size()) + 1});
                    // What is still to come of every open file, and the file itself, must fit.
                    std::size_t committed = program.source.size() + expanded_size(got.source);
                    for (const file_frame& open_frame : stack)
                        if (open_frame.position < open_frame.source.size())
                            committed += expanded_size(open_frame.source.substr(open_frame.position));
                    if (committed > max_program_characters) {
                        problem.path = found;
                        stop_too_large(program, std::move(problem));
                        return program;
                    }
                    // Taken before the push, so it is the index the new file is about to get.
                    included = int(program.files.size());
                    program.files.push_back(found);
                    sources.push_back(std::move(got.source));
                    first_of_identity.emplace(identity, line_origin{file, line_number});
                    first_directive.emplace(found, line_origin{file, line_number});
                    included_identity = identity;
                }
            }
            if (included >= 0) {
                // Records the requested path beside the found one, so a later directive with
                // either is known without a read. When both are equal this changes nothing, as
                // emplace keeps the first entry.
                first_directive.emplace(problem.path, line_origin{file, line_number});
                // The frame views the text inside the deque, whose elements stay in place when
                // more are added at the end.
                stack.push_back(file_frame{included, sources[std::size_t(included)]});
                open_paths.push_back(program.files[std::size_t(included)]);
                open_identities.push_back(std::move(included_identity));
                continue;
            }
            // A directive that was not followed falls through, and its line stays in the program
            // as written.
            program.problems.push_back(std::move(problem));
        }
        // The line goes in with its CRs; only the directive test used the cleaned one.
        program.source += line;
        program.source += u'\n';
        program.origins.push_back(line_origin{file, line_number});
    }
    return program;
}

// Looking at the last problem is enough, since the expansion returns as soon as it has recorded
// this kind. The pointer is good only while the program's problems are unchanged.
const include_problem* program_too_large(const expanded_program& program) {
    if (program.problems.empty() || program.problems.back().kind != include_problem_kind::too_large) return nullptr;
    return &program.problems.back();
}

// Compares the folder as a prefix of the path, character by character. Neither is normalised here,
// so "." and ".." components are not resolved. An empty folder contains nothing, and a path equal
// to the folder counts as inside.
bool path_lies_inside(text_view path, text_view folder, bool ignore_case) {
    while (folder.size() > 1 && is_separator(folder.back())) folder.remove_suffix(1);
    if (folder.empty() || path.size() < folder.size()) return false;
    // The two separators match each other, and ignoring case covers ASCII letters only.
    const auto same = [ignore_case](char16_t a, char16_t b) {
        if (is_separator(a) && is_separator(b)) return true;
        return ignore_case ? fold_ascii(a) == fold_ascii(b) : a == b;
    };
    for (std::size_t k = 0; k < folder.size(); ++k)
        if (!same(path[k], folder[k])) return false;
    // "/a/bc" does not lie in "/a/b"; every path lies in the root "/" ("C:\\").
    return path.size() == folder.size() || is_separator(folder.back()) || is_separator(path[folder.size()]);
}

// A line outside the program is given back as that line of the main file, so callers always get an
// origin.
line_origin origin_of_line(const expanded_program& program, int line) {
    if (line < 1 || std::size_t(line) > program.origins.size()) return line_origin{0, line};
    return program.origins[std::size_t(line) - 1];
}

void append_line_reference(text& out, const expanded_program& program, int line) {
    const line_origin origin = origin_of_line(program, line);
    if (origin.file != 0) {
        out += decimal_text(origin.file);
        out += u':';
    }
    out += decimal_text(origin.line);
}

// Numbers the files by their index, the same number that append_line_reference puts before the
// colon.
text files_read_heading(const expanded_program& program, text_view line_break) {
    text out = u"Main file: " + program.files.front() + text(line_break);
    for (std::size_t k = 1; k < program.files.size(); ++k)
        out += u"File " + decimal_text(std::int64_t(k)) + u": " + program.files[k] + text(line_break);
    return out;
}

text include_problem_message(const expanded_program& program, const include_problem& problem) {
    text place = program.files[std::size_t(problem.file)];
    if (problem.line > 0) place += u":" + decimal_text(problem.line);
    return place + u": " + include_problem_reason(program, problem);
}

text include_case_reason(const include_case_note& note) {
    return u"\"" + note.name + u"\" found as " + note.found + u" (letter case differs)";
}

text include_case_message(const expanded_program& program, const include_case_note& note) {
    return program.files[std::size_t(note.file)] + u":" + decimal_text(note.line) + u": " + include_case_reason(note);
}

text include_problem_reason(const expanded_program& program, const include_problem& problem) {
    text out;
    switch (problem.kind) {
    case include_problem_kind::unreadable:
        out += u"could not include " + problem.path + u": " + problem.reason;
        break;
    case include_problem_kind::cycle:
        out += problem.path + u" is already being included (an include cycle); not included again";
        break;
    case include_problem_kind::too_deep:
        out += u"includes nested more than " + decimal_text(max_include_depth) + u" files deep; " + problem.path +
               u" left out";
        break;
    case include_problem_kind::repeated:
        // The first place is filled in only for repeats, so it is read in this case alone.
        out += problem.path + u" was included already at " + program.files[std::size_t(problem.first_file)] + u":" +
               decimal_text(problem.first_line) + u"; not included again (its procedures would be defined twice)";
        break;
    case include_problem_kind::too_large:
        out += u"the whole program would pass the " + decimal_text(std::int64_t(max_program_characters)) +
               u" characters a program may have";
        // Without a directive there is no included file to name.
        if (problem.line > 0) out += u" with " + problem.path;
        out += u"; it is not analysed";
        break;
    }
    return out;
}

}  // namespace zp
