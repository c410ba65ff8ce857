// Analysing one program for the language server and mapping its positions.

#include "lsp/program_snapshot.h"

#include <algorithm>
#include <map>

#include "analysis/source_lines.h"
#include "lsp/uri.h"
#include "files/include_files.h"
#include "files/keyword_files.h"
#include "files/source_file.h"

namespace zp::lsp {

namespace {

// A byte-order mark that an editor left at the start of a text is no part of
// the program; a space in its place keeps the columns.
std::shared_ptr<const text> without_byte_order_mark(std::shared_ptr<const text> source) {
    if (source->empty() || source->front() != u'\uFEFF') return source;
    auto copy = std::make_shared<text>(*source);
    copy->front() = u' ';
    return copy;
}

}  // namespace

std::shared_ptr<const program_snapshot> analyse_document(const document_source& root, const open_document_lookup& open_documents,
                                                         const keyword_list& keywords, const std::vector<text>& more_roots,
                                                         text_view unsaved_folder) {
    auto snapshot = std::make_shared<program_snapshot>();
    snapshot->root_uri = root.uri;
    std::map<text, std::pair<std::string, long long>> read;  // path to the URI and revision read
    const text root_path = path_of_uri(root.uri);
    const text main_path = document_path(root.uri, unsaved_folder);
    const std::vector<text> roots = include_roots(main_path, more_roots);
    // A program of the workspace that is not open is read from disk.
    const std::shared_ptr<const text> content =
        without_byte_order_mark(root.content ? root.content : std::make_shared<const text>(read_source_file(root_path).source));
    snapshot->program = expand_includes(main_path.empty() ? utf16_from_utf8(root.uri) : main_path, *content,
                                        [&](text_view path) {
                                            if (main_path.empty()) return included_file{{}, u"the document is not saved in a folder"};
                                            if (text refused = include_refusal(path, roots); !refused.empty())
                                                return included_file{text(), std::move(refused)};
                                            if (std::optional<document_source> open = open_documents(path)) {
                                                read[text(path)] = {open->uri, open->revision};
                                                return included_file{*without_byte_order_mark(open->content), {}};
                                            }
                                            read[text(path)] = {uri_of_path(path), -1};
                                            return read_include_file(path, roots);
                                        });
    const expanded_program& program = snapshot->program;
    snapshot->file_uris.push_back(root.uri);
    snapshot->file_revisions.push_back(root.revision);
    for (std::size_t k = 1; k < program.files.size(); ++k) {
        const auto found = read.find(program.files[k]);
        snapshot->file_uris.push_back(found != read.end() ? found->second.first : uri_of_path(program.files[k]));
        snapshot->file_revisions.push_back(found != read.end() ? found->second.second : -1);
    }
    // A document that includes nothing is its own expansion: the snapshot
    // shares the document's text rather than keep a copy.
    if (program.source.size() == content->size() && program.source == *content) {
        snapshot->program.source = text();
        snapshot->source = content;
    } else {
        snapshot->source = std::make_shared<const text>(std::move(snapshot->program.source));
    }
    const text_view source = *snapshot->source;
    snapshot->lines = source_lines(source, snapshot->storage);
    snapshot->expanded_lines.resize(program.files.size());
    for (std::size_t k = 0; k < program.origins.size(); ++k) {
        const line_origin& origin = program.origins[k];
        std::vector<int>& lines = snapshot->expanded_lines[origin.file];
        if (static_cast<int>(lines.size()) < origin.line) lines.resize(origin.line, 0);
        if (lines[origin.line - 1] == 0) lines[origin.line - 1] = static_cast<int>(k + 1);
    }
    if (root_path.empty()) {
        snapshot->keywords = keywords;
    } else {
        program_keywords found = keywords_for_program(root_path, keyword_choice{}, keywords);
        snapshot->keywords = std::move(found.keywords);
        snapshot->keyword_files = std::move(found.files);
        snapshot->keyword_warnings = std::move(found.warnings);
    }
    snapshot->model = analyse_program(source, snapshot->keywords);
    snapshot->symbols = build_symbols(snapshot->model, source);
    return snapshot;
}

int file_index(const program_snapshot& program, std::string_view uri) {
    for (std::size_t k = 0; k < program.file_uris.size(); ++k)
        if (program.file_uris[k] == uri) return static_cast<int>(k);
    return -1;
}

int expanded_line(const program_snapshot& program, int file, int file_line) {
    if (file < 0 || file >= static_cast<int>(program.expanded_lines.size())) return 0;
    const std::vector<int>& lines = program.expanded_lines[file];
    return file_line >= 1 && file_line <= static_cast<int>(lines.size()) ? lines[file_line - 1] : 0;
}

namespace {

text_view expanded_text(const program_snapshot& program, int line) {
    return line >= 1 && line <= static_cast<int>(program.lines.size()) ? program.lines[line - 1] : text_view();
}

line_origin origin_of(const program_snapshot& program, int line) { return origin_of_line(program.program, line); }

}  // namespace

static file_range unmoved_range_of(const program_snapshot& program, const word_position& word, position_encoding encoding);
static file_range unmoved_line_span(const program_snapshot& program, int first, int last, position_encoding encoding);

namespace {

text_position moved(const program_snapshot& program, int file, text_position position) {
    if (file < static_cast<int>(program.edits_since.size()))
        for (const recorded_edit& edit : program.edits_since[file]) position = moved_forward(position, edit);
    return position;
}

file_range moved(const program_snapshot& program, file_range range) {
    if (program.edits_since.empty()) return range;
    return {range.file, {moved(program, range.file, range.range.start), moved(program, range.file, range.range.end)}};
}

}  // namespace

std::shared_ptr<const program_snapshot> moved_snapshot(const std::shared_ptr<const program_snapshot>& program,
                                                       std::vector<std::vector<recorded_edit>> edits) {
    auto copy = std::make_shared<program_snapshot>(*program);
    copy->edits_since = std::move(edits);
    copy->whole_files = nullptr;  // made again, at the moved positions
    copy->based_on = program->based_on ? program->based_on : program;  // keeps the lines' text alive
    return copy;
}

std::optional<text_position> analysed_position(const program_snapshot& program, int file, text_position position) {
    if (file < 0 || file >= static_cast<int>(program.edits_since.size())) return position;
    const std::vector<recorded_edit>& edits = program.edits_since[file];
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
        const std::optional<text_position> back = moved_back(position, *edit);
        if (!back) return std::nullopt;
        position = *back;
    }
    return position;
}

file_range range_of(const program_snapshot& program, const word_position& word, position_encoding encoding) {
    return moved(program, unmoved_range_of(program, word, encoding));
}

static file_range unmoved_range_of(const program_snapshot& program, const word_position& word, position_encoding encoding) {
    const text_view line = expanded_text(program, word.line);
    const auto start = std::min<std::size_t>(static_cast<std::size_t>(std::max(word.column - 1, 0)), line.size());
    const auto end = std::min<std::size_t>(start + static_cast<std::size_t>(word.length), line.size());
    const line_origin origin = origin_of(program, word.line);
    const long long first = encoded_length(line.substr(0, start), encoding);
    return {origin.file,
            {{origin.line - 1, first}, {origin.line - 1, first + encoded_length(line.substr(start, end - start), encoding)}}};
}

file_range line_span(const program_snapshot& program, int first, int last, position_encoding encoding) {
    return moved(program, unmoved_line_span(program, first, last, encoding));
}

static file_range unmoved_line_span(const program_snapshot& program, int first, int last, position_encoding encoding) {
    const line_origin start = origin_of(program, first);
    // The span ends on its last line that lies in the same file.
    int end = first;
    for (int k = std::min(last, static_cast<int>(program.lines.size())); k > first; --k) {
        if (origin_of(program, k).file == start.file) {
            end = k;
            break;
        }
    }
    return {start.file,
            {{start.line - 1, 0}, {origin_of(program, end).line - 1, encoded_length(expanded_text(program, end), encoding)}}};
}

int model_column(const program_snapshot& program, int line, long long character, position_encoding encoding) {
    return static_cast<int>(utf16_offset(expanded_text(program, line), character, encoding)) + 1;
}

}  // namespace zp::lsp
