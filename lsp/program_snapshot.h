// One finished analysis of a program: the main document with its #INCLUDE
// files expanded (open documents read from the editor, the others from
// disk), the model and its symbols, and the mapping between the expanded
// lines and the files' own lines and between the model's columns and the
// protocol's characters.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/program_includes.h"
#include "analysis/symbols.h"
#include "lsp/document_text.h"
#include "lsp/edit_log.h"

namespace zp::lsp {

// An open document's text as the analysis reads it.
struct document_source {
    std::string uri;
    std::shared_ptr<const text> content;  // never null for an analysis
    long long revision;  // the server's own counter, raised by every change; -1 for a program read from disk
};

// Looks up an open document by path; nothing when the file is not open.
using open_document_lookup = std::function<std::optional<document_source>(text_view path)>;

struct whole_file_data;

struct program_snapshot {
    std::string root_uri;
    expanded_program program;
    std::vector<std::string> file_uris;       // for each file of the program
    std::vector<long long> file_revisions;    // the revision read, -1 for a file read from disk
    // The expanded text (program.source is left empty): the root document's
    // own text when it includes nothing.
    std::shared_ptr<const text> source;
    text storage;
    std::vector<text_view> lines;              // lines of source
    std::vector<std::vector<int>> expanded_lines;  // per file: its line k (1-based) at index k - 1, 0 when not expanded
    // Why the program was not analysed (its whole text would pass the bound);
    // empty when it was.
    text failure;
    // The keywords of the analysis: the server's, with the words of the
    // keyword file found for the main document; the messages about a file
    // found and left out, and the warnings about the file's words.
    keyword_list keywords;
    std::vector<text> keyword_files, keyword_skipped, keyword_warnings;
    xref_model model;
    symbol_table symbols;
    // For an analysis of older texts lent to a request while the current
    // one runs: per file, the edits made since, which positions move across
    // (UTF-16 positions only); and the snapshot whose lines it views.
    std::vector<std::vector<recorded_edit>> edits_since;
    std::shared_ptr<const program_snapshot> based_on;
    // The whole-file answers' data, made as requests first ask for it and
    // kept with the analysis; touched on the server's thread only.
    mutable std::shared_ptr<whole_file_data> whole_files;
};

// The snapshot with its positions moved across the edits made since, per file.
std::shared_ptr<const program_snapshot> moved_snapshot(const std::shared_ptr<const program_snapshot>& program,
                                                       std::vector<std::vector<recorded_edit>> edits);
// A position of a file's current text in the analysed text; nothing when it
// lies in text typed since.
std::optional<text_position> analysed_position(const program_snapshot& program, int file, text_position position);

// The text of a program of the workspace that is not open, read from disk
// by the source reading rule. Only a regular file is read, and it is opened
// without waiting: a FIFO, or a link to a device or to standard input, is no
// program and gives the empty text, as does a file that cannot be read.
std::shared_ptr<const text> read_workspace_program(text_view path);

// Analyses the program of `root` with `keywords` and the words of the
// nearest keyword file of the document's folder; its includes from the open
// documents or the disk, only those inside the document's folder, one of
// `more_roots` or `drive_root`, each file once by its identity, a name not
// found as written looked for with letter case ignored. A drive prefix
// ("A:/") stands for `drive_root`, or the document's folder when it is
// empty. An unsaved document includes from `unsaved_folder`, or includes
// nothing when it is empty. A whole program too large is not analysed: the
// snapshot then holds no lines and says why. Nothing when the program with
// its includes expanded has more than `most_characters` characters.
std::shared_ptr<const program_snapshot> analyse_document(const document_source& root, const open_document_lookup& open_documents,
                                                         const keyword_list& keywords, const std::vector<text>& more_roots = {},
                                                         text_view unsaved_folder = {}, text_view drive_root = {},
                                                         std::size_t most_characters = std::numeric_limits<std::size_t>::max());

// The analysis of `root` made from `before`, an analysis of an earlier text
// of the same document, when the two texts differ within one line of a
// program that includes nothing, and that line is no header, block end,
// declaration, label or #INCLUDE line, and keeps every word it had, each
// only moved along the line (spaces, operators between the same words,
// comments, string contents). The model is then the earlier one with those
// words' columns moved, and the symbols the earlier ones with those words
// moved too (made afresh when a procedure's name stands on the line): the
// result is what `analyse_document` gives. Nothing when the change may touch more.
std::shared_ptr<const program_snapshot> reanalyse_line_change(const program_snapshot& before, const document_source& root,
                                                              const keyword_list& keywords);

int file_index(const program_snapshot& program, std::string_view uri);
// The expanded line of a file's 1-based line, 0 when it is not in the program.
int expanded_line(const program_snapshot& program, int file, int file_line);

// A counted word as the protocol's position range, in the file it came from.
struct file_range {
    int file;
    text_range range;
};
file_range range_of(const program_snapshot& program, const word_position& word, position_encoding encoding);
// The whole of an #INCLUDE line that its file's lines stand in place of, at
// `directive` (a file and its 1-based line).
file_range directive_range(const program_snapshot& program, line_origin directive, position_encoding encoding);
// The whole of expanded lines first to last (1-based), in the file of `first`.
file_range line_span(const program_snapshot& program, int first, int last, position_encoding encoding);

// The model's 1-based column of a protocol character on an expanded line.
int model_column(const program_snapshot& program, int line, long long character, position_encoding encoding);

}  // namespace zp::lsp
