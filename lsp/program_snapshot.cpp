// Analysing one program for the language server, again from the analysis
// before after a change within one line, and mapping its positions.

#include "lsp/program_snapshot.h"

#include <algorithm>
#include <map>

#include "analysis/dialect.h"
#include "analysis/line_scanner.h"
#include "analysis/source_lines.h"
#include "lsp/uri.h"
#include "files/include_files.h"
#include "files/keyword_files.h"
#include "files/platform_files.h"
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

std::shared_ptr<const text> read_workspace_program(text_view path) {
    source_reader reader;
    const text failure = read_regular_file_in_chunks(
        path, source_byte_limit, [](text_view, text_view) { return text(); },
        [&reader](std::string_view chunk) { reader.feed(chunk); });
    return std::make_shared<const text>(failure.empty() ? reader.result() : text());
}

std::shared_ptr<const program_snapshot> analyse_document(const document_source& root, const open_document_lookup& open_documents,
                                                         const keyword_list& keywords, const std::vector<text>& more_roots,
                                                         text_view unsaved_folder, text_view drive_root, std::size_t most_characters) {
    auto snapshot = std::make_shared<program_snapshot>();
    snapshot->root_uri = root.uri;
    std::map<text, std::pair<std::string, long long>> read;  // path to the URI and revision read
    const text root_path = path_of_uri(root.uri);
    const text main_path = document_path(root.uri, unsaved_folder);
    std::vector<text> more = more_roots;
    if (!drive_root.empty()) more.emplace_back(drive_root);
    const std::vector<text> roots = include_roots(main_path, more);
    const std::shared_ptr<const text> content = without_byte_order_mark(root.content);
    if (content->size() > most_characters) return nullptr;
    const auto read_include = [&](text_view path) {
        if (main_path.empty()) return included_file{{}, u"the document is not saved in a folder"};
        if (text refused = include_refusal(path, roots); !refused.empty()) return included_file{text(), std::move(refused)};
        // An open document is found as the disk would find it: by its name
        // as written, else with letter case ignored.
        text found_path;
        std::optional<document_source> open = open_documents(path);
        if (!open && !path_exists(path)) {
            letter_case_match match = match_letter_case(path);
            if (!match.failure.empty()) return included_file{text(), std::move(match.failure)};
            // The name found may lead elsewhere through a link, as the name written could not.
            if (!match.path.empty() && !include_refusal(match.path, roots).empty())
                return included_file{text(), text(outside_roots_reason)};
            if (!match.path.empty()) open = open_documents(match.path);
            if (open) found_path = std::move(match.path);
        }
        if (open) {
            const text& name = found_path.empty() ? text(path) : found_path;
            read[name] = {open->uri, open->revision};
            included_file file{*without_byte_order_mark(open->content), {}};
            file.identity = file_identity(name);
            file.found_path = std::move(found_path);
            file.too_large = file.source.size() > max_program_characters;
            return file;
        }
        included_file file = read_include_file(path, roots);
        const text name = file.found_path.empty() ? text(path) : file.found_path;
        read[name] = {uri_of_path(name), -1};
        return file;
    };
    snapshot->program = expand_includes(main_path.empty() ? utf16_from_utf8(root.uri) : main_path, *content, read_include,
                                        whole_program_options(root_path, drive_root));
    if (const include_problem* too_large = program_too_large(snapshot->program))
        snapshot->failure = include_problem_message(snapshot->program, *too_large);
    const expanded_program& program = snapshot->program;
    if (program.source.size() > most_characters) return nullptr;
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
        snapshot->keyword_skipped = std::move(found.skipped);
        snapshot->keyword_warnings = std::move(found.warnings);
    }
    snapshot->model = analyse_program(source, snapshot->keywords);
    snapshot->symbols = build_symbols(snapshot->model, source);
    return snapshot;
}

namespace {

// The words of a source line as the main pass scans them, with the
// 1-based column of each in the line.
struct scanned_line {
    text trimmed_and_space;
    int leading;
    std::vector<gathered_word> words;
};

scanned_line scanned(text_view line) {
    const text_view trimmed = trimmed_view(line);
    scanned_line out{text(trimmed) + u' ', static_cast<int>(trimmed.data() - line.data()), {}};
    gather_words(out.trimmed_and_space, out.words);
    return out;
}

text_view word_text(const scanned_line& line, const gathered_word& word) {
    return text_view(line.trimmed_and_space).substr(word.start, word.length);
}

// True when the scan of `after` meets the same words as that of `before`,
// each with what the scan reads of it: its text, the character that ends
// it, its role, and whether it begins the line (a label when a colon ends it);
// on a line that declares nothing and is no label.
bool same_words(const scanned_line& before, const scanned_line& after) {
    if (before.words.size() != after.words.size()) return false;
    for (std::size_t k = 0; k < before.words.size(); ++k) {
        const gathered_word& a = before.words[k];
        const gathered_word& b = after.words[k];
        if (word_text(before, a) != word_text(after, b) || a.end != b.end || a.role != b.role || (a.start == 0) != (b.start == 0))
            return false;
        // A label's line, or a declaration statement (Local, Static, Dim in a procedure).
        if ((a.start == 0 && a.end == u':') || a.role == statement_role::declaration_word) return false;
    }
    return true;
}

// The length of the longest common start of two texts, compared a block at a time.
std::size_t common_prefix(text_view a, text_view b) {
    const std::size_t shorter = std::min(a.size(), b.size());
    const std::size_t block = 4096;
    std::size_t at = 0;
    while (at + block <= shorter && a.substr(at, block) == b.substr(at, block)) at += block;
    while (at < shorter && a[at] == b[at]) ++at;
    return at;
}

std::size_t common_suffix(text_view a, text_view b, std::size_t limit) {
    const std::size_t block = 4096;
    std::size_t at = 0;
    while (at + block <= limit && a.substr(a.size() - at - block, block) == b.substr(b.size() - at - block, block)) at += block;
    while (at < limit && a[a.size() - 1 - at] == b[b.size() - 1 - at]) ++at;
    return at;
}

// The symbols of the earlier analysis with the words of one line moved
// along it by `moved`; nothing when a procedure's name stands on the line.
// What the symbols take from a line's text besides its words (a header's
// name, a label, a declaring word, a function's result assignment, a call)
// is then what it was: the line is no header, label or declaration.
std::optional<symbol_table> moved_symbols(const symbol_table& before, int line, const std::function<int(int)>& moved) {
    const auto line_start = [&](const symbol_occurrence& o, int number) { return o.at.line < number; };
    const auto first = std::lower_bound(before.by_position.begin(), before.by_position.end(), line, line_start);
    const auto last = std::lower_bound(first, before.by_position.end(), line + 1, line_start);
    for (auto o = first; o != last; ++o)
        if (before.symbols[o->symbol].kind == symbol_kind::procedure) return std::nullopt;
    symbol_table out = before;
    for (auto o = out.by_position.begin() + (first - before.by_position.begin()); o != out.by_position.begin() + (last - before.by_position.begin());
         ++o) {
        symbol& s = out.symbols[o->symbol];
        for (word_position& p : s.occurrences)
            if (p.line == line && p.column == o->at.column) p.column = moved(p.column);
        if (s.declaration.line == line && s.declaration.column == o->at.column) s.declaration.column = moved(s.declaration.column);
        o->at.column = moved(o->at.column);
    }
    return out;
}

bool same_keywords(const keyword_list& a, const keyword_list& b) {
    return a.spaced == b.spaced && a.prefixes == b.prefixes && a.entries == b.entries;
}

}  // namespace

std::shared_ptr<const program_snapshot> reanalyse_line_change(const program_snapshot& before, const document_source& root,
                                                              const keyword_list& keywords) {
    // The earlier text must be its own expansion, and so must the new one.
    if (before.root_uri != root.uri || before.program.files.size() != 1 || !before.program.problems.empty() ||
        !before.storage.empty() || !before.keyword_skipped.empty() || !before.keyword_warnings.empty())
        return nullptr;
    const text_view old_text = *before.source, new_text = *root.content;
    if (new_text.find(u'\r') != text_view::npos || (!new_text.empty() && new_text.back() != u'\n')) return nullptr;
    const std::size_t prefix = common_prefix(old_text, new_text);
    const std::size_t suffix = common_suffix(old_text, new_text, std::min(old_text.size(), new_text.size()) - prefix);
    const text_view old_middle = old_text.substr(prefix, old_text.size() - prefix - suffix);
    const text_view new_middle = new_text.substr(prefix, new_text.size() - prefix - suffix);
    if (old_middle.find(u'\n') != text_view::npos || new_middle.find(u'\n') != text_view::npos) return nullptr;

    // The line the change falls in: the last one that begins at or before it.
    const auto line_at = std::upper_bound(before.lines.begin(), before.lines.end(), prefix, [&](std::size_t offset, text_view line) {
        return offset < static_cast<std::size_t>(line.data() - old_text.data());
    });
    if (line_at == before.lines.begin()) return nullptr;
    const std::size_t index = static_cast<std::size_t>(line_at - before.lines.begin()) - 1;

    // The same lines (both texts end in an LF, no LF changed), those after
    // the change moved by its length.
    auto snapshot = std::make_shared<program_snapshot>();
    snapshot->source = root.content;
    snapshot->lines.reserve(before.lines.size());
    const std::ptrdiff_t growth = static_cast<std::ptrdiff_t>(new_text.size()) - static_cast<std::ptrdiff_t>(old_text.size());
    for (std::size_t k = 0; k < before.lines.size(); ++k) {
        const text_view line = before.lines[k];
        const std::ptrdiff_t start = line.data() - old_text.data() + (k > index ? growth : 0);
        const std::size_t length = k == index ? static_cast<std::size_t>(static_cast<std::ptrdiff_t>(line.size()) + growth) : line.size();
        snapshot->lines.push_back(new_text.substr(static_cast<std::size_t>(start), length));
    }
    const text_view old_line = before.lines[index], new_line = snapshot->lines[index];
    if (classify_line(old_line) != 0 || classify_line(new_line) != 0 || include_directive_name(new_line)) return nullptr;
    const scanned_line old_scan = scanned(old_line), new_scan = scanned(new_line);
    if (!same_words(old_scan, new_scan)) return nullptr;

    // The keyword files are read again: one changed on disk asks for the whole analysis.
    const text root_path = path_of_uri(root.uri);
    if (root_path.empty()) {
        if (!same_keywords(keywords, before.keywords)) return nullptr;
    } else {
        const program_keywords found = keywords_for_program(root_path, keyword_choice{}, keywords);
        if (!found.skipped.empty() || !found.warnings.empty() || found.files != before.keyword_files ||
            !same_keywords(found.keywords, before.keywords))
            return nullptr;
    }

    snapshot->root_uri = before.root_uri;
    snapshot->program = before.program;
    snapshot->file_uris = before.file_uris;
    snapshot->file_revisions = {root.revision};
    snapshot->expanded_lines = before.expanded_lines;
    snapshot->keywords = before.keywords;
    snapshot->keyword_files = before.keyword_files;
    snapshot->model = before.model;
    // A word's column before the change to its column after; 0 for none.
    const auto moved = [&](int column) {
        for (std::size_t k = 0; k < old_scan.words.size(); ++k)
            if (old_scan.leading + static_cast<int>(old_scan.words[k].start) + 1 == column)
                return new_scan.leading + static_cast<int>(new_scan.words[k].start) + 1;
        return 0;
    };
    const int line_number = static_cast<int>(index) + 1;
    for (word_position& position : snapshot->model.positions) {
        if (position.line != line_number) continue;
        position.column = moved(position.column);
        if (position.column == 0) return nullptr;
    }
    std::optional<symbol_table> symbols = moved_symbols(before.symbols, line_number, moved);
    snapshot->symbols = symbols ? std::move(*symbols) : build_symbols(snapshot->model, new_text);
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

file_range directive_range(const program_snapshot& program, line_origin directive, position_encoding encoding) {
    long long length = 0;
    for (const include_case_note& note : program.program.case_notes)
        if (note.file == directive.file && note.line == directive.line) length = encoded_length(note.directive, encoding);
    return moved(program, file_range{directive.file, {{directive.line - 1, 0}, {directive.line - 1, length}}});
}

}  // namespace zp::lsp
