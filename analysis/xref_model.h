// The cross-reference model: what one analysis finds in a source text, as
// data. The report, the JSON and tags output and the language server are all
// views of it. Texts live in one character buffer and rows refer to it, so a
// model of a million rows costs little more than its characters.
//
// analysis/ builds on text/ only: the dialect's rules, the scanner, the
// resolver and the passes that make this model, the report formatted from it,
// the symbols, and the #INCLUDE expansion with the origin of each line. It
// reads no file: whoever calls it hands over the texts.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "analysis/byte_source.h"
#include "analysis/dialect.h"
#include "text/keyword_list.h"
#include "text/text.h"

namespace zp {

struct census_counts {
    long long functions = 0, cfunctions = 0, csubs = 0, subroutines = 0, fonts = 0;
    long long total() const { return functions + cfunctions + csubs + subroutines + fonts; }
};

// One header line counted by the census, in line order.
struct procedure_entry {
    procedure_kind kind;
    std::uint32_t name_start, name_length;  // the name as written, in xref_model::characters
    int header_line;
    // The first block end after the header, or the last line when there is none.
    int end_line;
    // The unscanned body of a cfunction, csub or definefont block (the lines
    // between header and block end); 0 and 0 for other procedures or an empty body.
    int body_first_line, body_last_line;
};

enum class scope_kind : std::uint8_t { global, main_level, procedure };

// The marker as the report shows it, trimmed: "", "Fn", "Lbl" or "***".
enum class shown_marker : std::uint8_t { none, procedure, label, undeclared };
text_view shown_marker_text(shown_marker marker);

// One counted word: line (1-based), column (1-based, in UTF-16 code units of
// the source line with its CRs removed) and length.
struct word_position {
    int line;
    int column;
    int length;
};

// One row of the report table, in report order.
struct xref_row {
    scope_kind scope;
    shown_marker marker;
    // The procedure's name for a procedure scope; empty for the other two.
    std::uint32_t scope_name_start, scope_name_length;
    // The name as written where its entry was made; empty for a procedure's own row.
    std::uint32_t name_start, name_length;
    std::uint32_t first_line, line_count;          // in xref_model::lines, as the report lists them
    std::uint32_t first_position, position_count;  // in xref_model::positions, in source order
};

struct xref_model {
    int line_count = 0;
    census_counts census;
    std::vector<procedure_entry> procedures;
    std::vector<xref_row> rows;
    // The report's two widths: the longest procedure name (at least 7) and
    // the longest entry key (at least 8).
    int name_width = 7, entry_width = 8;
    text characters;
    std::vector<int> lines;  // the rows' lines (row_lines); a row's block may have room to spare after them
    std::vector<word_position> positions;
};

text_view procedure_name(const xref_model& model, const procedure_entry& procedure);
// For each line number from 0 to the model's line count: true for a line of
// the unscanned body of a cfunction, csub or definefont block.
std::vector<bool> unscanned_body_lines(const xref_model& model);
// "Global", "!" or the procedure's name: the scope as the report shows it, trimmed.
text_view scope_text(const xref_model& model, const xref_row& row);
text_view row_name(const xref_model& model, const xref_row& row);
std::span<const int> row_lines(const xref_model& model, const xref_row& row);
std::span<const word_position> row_positions(const xref_model& model, const xref_row& row);

struct analysis_options {
    bool positions = true;  // the report needs none; leaving them out saves memory
    int threads = 0;        // 0: as many as the machine has
    // Called now and then from the analysing thread with the share done, 0 to 100.
    std::function<void(int percent)> progress = {};
};

xref_model analyse_program(text_view source, const keyword_list& keywords, const analysis_options& options = {});
// The same for a source the analysis may free once it is no longer needed,
// before the rows are made.
xref_model analyse_owned_source(text&& source, const keyword_list& keywords, const analysis_options& options = {});
// The same for a source kept in its bytes: the model is the one its UTF-16
// text gives.
xref_model analyse_bytes(const byte_source& source, const keyword_list& keywords, const analysis_options& options = {});
// The same for bytes the analysis may free once it is no longer needed. A
// single_byte encoding is the ANSI code page's, which must be one
// (single_byte_ansi_characters).
xref_model analyse_owned_bytes(std::string&& bytes, byte_encoding encoding, const keyword_list& keywords,
                               const analysis_options& options = {});

}  // namespace zp
