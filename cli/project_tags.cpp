// Gathers the tags of several programs: finds the .bas files of folder trees,
// reads each program with its #INCLUDE files and takes each file's tags from
// the first program that reads it.

#include "cli/project_tags.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "files/include_files.h"
#include "files/native_name.h"
#include "files/platform_files.h"
#include "files/source_file.h"
#include "files/status_messages.h"

namespace zp {
namespace {

// A file name as the system's paths take it, and back: the bytes given on
// POSIX systems, UTF-16 on Windows.
std::filesystem::path native_path(text_view name) {
#ifdef _WIN32
    return std::filesystem::path(std::u16string(name));
#else
    return std::filesystem::path(name_bytes(name));
#endif
}

text name_of(const std::filesystem::path& path) {
#ifdef _WIN32
    return text(path.u16string());
#else
    return text_from_name_bytes(path.string());
#endif
}

bool is_program_file(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) { return fold_ascii(c); });
    return extension == ".bas";
}

// The .bas files below `folder` in name order; the system's reason when the
// folder cannot be read.
text program_files_below(text_view folder, std::vector<text>& into) {
    namespace fs = std::filesystem;
    std::error_code failed;
    std::vector<text> found;
    const fs::path top = native_path(folder);
    if (!fs::is_directory(top, failed)) return text_from_name_bytes(failed ? failed.message() : "Not a directory");
    for (fs::recursive_directory_iterator entry(top, fs::directory_options::skip_permission_denied, failed), end;
         !failed && entry != end; entry.increment(failed))
        if (entry->is_regular_file(failed) && is_program_file(entry->path())) found.push_back(name_of(entry->path()));
    if (failed) return text_from_name_bytes(failed.message());
    std::sort(found.begin(), found.end());
    into.insert(into.end(), found.begin(), found.end());
    return {};
}

}  // namespace

project_tags_result gather_project_tags(const project_sources& sources, text_view output_path,
                                        const std::function<void(text_view message)>& warn) {
    project_tags_result result;
    std::vector<text> programs = sources.files;
    for (const text& folder : sources.folders) {
        const text reason = program_files_below(folder, programs);
        if (!reason.empty()) {
            result.failure = u"cannot read the folder " + folder + u": " + reason;
            return result;
        }
    }
    // A program of a folder tree may include any file of the tree.
    std::vector<text> more_roots = sources.include_roots;
    more_roots.insert(more_roots.end(), sources.folders.begin(), sources.folders.end());
    const keyword_list built_in = build_keyword_list();
    std::set<text> taken_files, warned;
    for (const text& name : programs) {
        const text real = real_path(name);
        if (!real.empty() && taken_files.count(real) != 0) continue;  // included by a program before
        loaded_source loaded = read_source_file(name);
        if (!loaded.failure.empty()) {
            result.failure = source_read_failure_message(name, loaded.failure);
            return result;
        }
        if (loaded.looks_binary) warn(not_program_text_message(name));
        const program_keywords keywords = keywords_for_program(name, sources.keywords, built_in);
        for (const text& warning : keywords.warnings)
            if (warned.insert(warning).second) warn(warning);
        if (!keywords.failure.empty()) {
            result.failure = keywords.failure;
            return result;
        }
        expanded_program program = read_whole_program(name, loaded.source, include_roots(name, more_roots));
        loaded.source = text();
        for (const include_problem& problem : program.problems) warn(include_problem_message(program, problem));
        result.incomplete = result.incomplete || !program.problems.empty();

        std::vector<bool> taken;
        for (const text& file : program.files) {
            if (!output_path.empty() && same_existing_file(output_path, file)) {
                result.output_read = file;
                return result;
            }
            const text file_real = real_path(file);
            taken.push_back(file_real.empty() || taken_files.insert(file_real).second);
        }
        analysis_options analysis;
        analysis.threads = sources.threads;
        const xref_model model = analyse_program(program.source, keywords.keywords, analysis);
        const analysed_program analysed{model, program.files, &program, program.source, sources.threads, keywords.files};
        add_program_tags(result.tags, analysed, output_path, taken);
    }
    return result;
}

}  // namespace zp
