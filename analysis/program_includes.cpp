// Expanding #INCLUDE directives with an explicit stack of open files, so a
// long chain of includes needs no deep recursion.

#include "analysis/program_includes.h"

#include "analysis/dialect.h"

#include <deque>
#include <unordered_map>

namespace zp {
namespace {

// Turns a main file and the files it includes into one text, with the origin of each line beside
// it. expand_includes takes lines from the file on top of a stack: an ordinary line is copied out,
// while a directive either opens another file on top or stays as a line with a problem recorded.
// Resolved, normalised paths are the keys by which it recognises open, repeated and failed files.
// The functions after it read the finished program to turn line numbers and problems into
// references and messages.
bool is_separator(char16_t c) { return c == u'/' || c == u'\\'; }

// The folder part of a path with its last separator; empty for a bare name.
text_view folder_of(text_view path) {
    const std::size_t last = path.find_last_of(u"/\\");
    // The separator stays so that a name can be appended directly: "lib/a.bas" gives "lib/".
    return last == text_view::npos ? text_view() : path.substr(0, last + 1);
}

}  // namespace

// Works on the text alone, component by component, and gives "." when nothing is left. For
// example, "a/./b//../c" becomes "a/c".
text normalised_path(text_view path) {
    std::size_t root = 0;
    while (root < path.size() && root < 2 && is_separator(path[root])) ++root;
    std::vector<text_view> components;
    std::size_t start = root;
    // A start equal to the size gives one last empty component, which is ignored; the next start
    // lies past the end and stops the loop.
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !is_separator(path[end])) ++end;
        const text_view component = path.substr(start, end - start);
        if (component == u"..") {
            // A ".." that has nothing to take back is kept in a relative path and dropped below a
            // root: "a/../../b" gives "../b", but "/../b" gives "/b".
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
    int file;
    // A view of text held elsewhere, which must outlive the frame.
    text_view source;
    // Where the next unread line starts; one past the end after a last line without an LF.
    std::size_t position = 0;
    // How many lines were taken so far, so also the number of the latest one.
    int line = 0;
};

// The result views either the line itself or `storage`, so it holds only until the next call with
// the same storage.
text_view without_carriage_returns(text_view line, text& storage) {
    if (line.find(u'\r') == text_view::npos) return line;
    storage.clear();
    for (char16_t c : line)
        if (c != u'\r') storage += c;
    return storage;
}

}  // namespace

std::optional<text_view> include_directive_name(text_view line) {
    std::size_t k = 0;
    while (k < line.size() && is_blank(line[k])) ++k;
    if (!lowers_to(line.substr(k, include_directive.size()), include_directive)) return std::nullopt;
    k += include_directive.size();
    while (k < line.size() && is_blank(line[k])) ++k;
    // No blank is needed before the quote: #include"a.bas" counts too.
    if (k >= line.size() || line[k] != u'"') return std::nullopt;
    const std::size_t name_start = k + 1, name_end = line.find(u'"', name_start);
    if (name_end == text_view::npos) return std::nullopt;
    k = name_end + 1;
    while (k < line.size() && is_blank(line[k])) ++k;
    // Anything but a comment after the name means that the line is no directive, and it is then
    // copied like other lines without a problem.
    if (k < line.size() && line[k] != u'\'') return std::nullopt;
    // An empty pair of quotes gives an empty name, not nullopt, so that expand_includes can report
    // it.
    return line.substr(name_start, name_end - name_start);
}

text resolve_include_name(text_view including_path, text_view main_path, text_view name) {
    text joined;
    if (starts_with_drive(name)) {
        // From main file "prog/main.bas", the name "A:\x.bas" becomes "prog/x.bas". The separators
        // after the drive go too, since with an empty folder they would make the path a rooted
        // one.
        joined = folder_of(main_path);
        name.remove_prefix(2);
        while (!name.empty() && is_separator(name.front())) name.remove_prefix(1);
    } else if (name.empty() || !is_separator(name.front())) {
        // In "lib/a.bas" the name "../b.bas" is joined to "lib/../b.bas" and ends as "b.bas". A
        // name that starts with a separator skips this and stands alone.
        joined = folder_of(including_path);
    }
    joined += name;
    return normalised_path(joined);
}

expanded_program expand_includes(text_view main_path, text_view main_source, const include_reader& read) {
    expanded_program program;
    program.files.emplace_back(main_path);
    program.source.reserve(main_source.size() + main_source.size() / 64 + 1);
    // Texts of the included files (a deque: the open frames view them while
    // more are added), the directive that expanded each path first, the
    // reasons of those that failed.
    std::deque<text> sources(1);
    std::unordered_map<text, line_origin> first_directive;
    std::unordered_map<text, text> failure_of_path;
    // Runs in step with `stack`, one path per open file, pushed and popped together. The main path
    // is normalised here because it is compared with resolved names.
    std::vector<text> open_paths{normalised_path(main_path)};

    std::vector<file_frame> stack{file_frame{0, main_source}};
    text storage;
    while (!stack.empty()) {
        file_frame& frame = stack.back();
        // A finished file is closed on the next turn, and the file below goes on from its saved
        // position.
        if (frame.position >= frame.source.size()) {
            stack.pop_back();
            open_paths.pop_back();
            continue;
        }
        std::size_t end = frame.source.find(u'\n', frame.position);
        if (end == text_view::npos) end = frame.source.size();
        const text_view line = frame.source.substr(frame.position, end - frame.position);
        // Moved on before a file can be opened, so that the including file later resumes after its
        // directive.
        frame.position = end + 1;
        const text_view clean = without_carriage_returns(line, storage);
        // A last line without an LF that holds nothing but CRs is no line.
        if (end == frame.source.size() && clean.empty()) continue;
        const int file = frame.file, line_number = ++frame.line;

        if (const std::optional<text_view> name = include_directive_name(clean)) {
            // Filled in ahead as unreadable; the branches below change the kind or add the reason,
            // and it is dropped when the file is opened.
            include_problem problem{include_problem_kind::unreadable, file, line_number,
                                    resolve_include_name(program.files[std::size_t(file)], main_path, *name), text()};
            // This must be tested before the repeated case: an open included file is in
            // first_directive as well and would otherwise be reported as repeated.
            bool open = false;
            for (const text& path : open_paths) open = open || path == problem.path;
            int included = -1;
            if (name->empty()) {
                problem.reason = u"the name is empty";
            } else if (open) {
                problem.kind = include_problem_kind::cycle;
            } else if (int(stack.size()) > max_include_depth) {
                // The stack counts the main file too, so 64 nested includes are let in and the
                // 65th is refused.
                problem.kind = include_problem_kind::too_deep;
            } else if (auto known = first_directive.find(problem.path); known != first_directive.end()) {
                problem.kind = include_problem_kind::repeated;
                problem.first_file = known->second.file;
                problem.first_line = known->second.line;
            } else if (auto failed = failure_of_path.find(problem.path); failed != failure_of_path.end()) {
                // A path that failed once is not read again; later directives get the remembered
                // reason.
                problem.reason = failed->second;
            } else {
                included_file got = read(problem.path);
                if (!got.failure.empty()) {
                    // Copied before the next line moves the text away.
                    problem.reason = got.failure;
                    failure_of_path.emplace(problem.path, std::move(got.failure));
                } else {
                    included = int(program.files.size());
                    program.files.push_back(problem.path);
                    // Keeps `sources` in step with program.files, whose index 0 is the main file;
                    // slot 0 stays empty because that text is viewed where it is.
                    sources.push_back(std::move(got.source));
                }
            }
            if (included >= 0) {
                // What is still to come of every open file, and the file itself, must fit.
                std::size_t committed = program.source.size() + sources[std::size_t(included)].size();
                // The check skips files already read to the end: a directive on a last line
                // without an LF leaves the position one past the size, and the unsigned
                // subtraction would wrap.
                for (const file_frame& open_frame : stack)
                    if (open_frame.position < open_frame.source.size())
                        committed += open_frame.source.size() - open_frame.position;
                if (committed <= max_program_characters) {
                    // Entered only when the file is really expanded, so a file left out never
                    // counts as the first inclusion.
                    first_directive.emplace(problem.path, line_origin{file, line_number});
                    stack.push_back(file_frame{included, sources[std::size_t(included)]});
                    open_paths.push_back(problem.path);
                    // The directive line itself is not copied. The push may also have moved the
                    // frames, so `frame` must be taken anew.
                    continue;
                }
                problem.kind = include_problem_kind::too_large;
            }
            program.problems.push_back(std::move(problem));
        }
        // The line goes out as written, CRs included, and gets an LF even if it had none; thus
        // each LF in the source matches one entry of `origins`.
        program.source += line;
        program.source += u'\n';
        program.origins.push_back(line_origin{file, line_number});
    }
    return program;
}

bool path_lies_inside(text_view path, text_view folder, bool ignore_case) {
    while (folder.size() > 1 && is_separator(folder.back())) folder.remove_suffix(1);
    // An empty folder holds nothing, rather than every path.
    if (folder.empty() || path.size() < folder.size()) return false;
    const auto same = [ignore_case](char16_t a, char16_t b) {
        // Either separator matches the other, so "C:\a" and "C:/a" compare equal.
        if (is_separator(a) && is_separator(b)) return true;
        if (ignore_case) {
            if (a >= u'A' && a <= u'Z') a = char16_t(a - u'A' + u'a');
            if (b >= u'A' && b <= u'Z') b = char16_t(b - u'A' + u'a');
        }
        return a == b;
    };
    for (std::size_t k = 0; k < folder.size(); ++k)
        if (!same(path[k], folder[k])) return false;
    // "/a/bc" does not lie in "/a/b"; every path lies in the root "/" ("C:\\").
    return path.size() == folder.size() || is_separator(folder.back()) || is_separator(path[folder.size()]);
}

line_origin origin_of_line(const expanded_program& program, int line) {
    // Lines are counted from 1, so 0, negative numbers and those past the end come back unchanged
    // as lines of the main file.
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

text include_problem_message(const expanded_program& program, const include_problem& problem) {
    // The path is written out for the main file too, unlike in append_line_reference.
    return program.files[std::size_t(problem.file)] + u":" + decimal_text(problem.line) + u": " + include_problem_reason(program, problem);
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
        // first_file is set for this kind alone; in the others it is -1 and must not be used as an
        // index.
        out += problem.path + u" was included already at " + program.files[std::size_t(problem.first_file)] + u":" +
               decimal_text(problem.first_line) + u"; not included again (its procedures would be defined twice)";
        break;
    case include_problem_kind::too_large:
        out += u"the program would pass " + decimal_text(std::int64_t(max_program_characters)) +
               u" characters with " + problem.path + u"; left out";
        break;
    }
    return out;
}

}  // namespace zp
