// The report as a view of the model: an empty line, the six-line summary
// block, an empty line and the table text (header line and rows, sorted,
// in fixed columns, wrapped at 82 characters), written piece by piece.
#pragma once

#include <cstddef>

#include <functional>
#include <string>
#include <string_view>

#include "analysis/xref_model.h"

namespace zp {

// Output is handed on to its writer in pieces of about this many bytes (or
// units): big enough to keep the system calls few, small enough to keep no
// whole output in memory. The formats and the report file use it alike.
inline constexpr std::size_t output_piece_size = std::size_t(1) << 16;

// Receives consecutive pieces of the report text.
using text_sink = std::function<void(text_view piece)>;

// Appends the text of a line reference to `out`; by default its decimal number.
using line_label = std::function<void(text& out, int line)>;

// Every line of the report ends in `line_break`, the last one too when
// `final_break` is set. Pieces are written as they are formatted, a few
// tens of kilobytes at a time, all from the calling thread. `label`, when
// given, writes the line references (for a program read from several
// files); it is called from `threads` threads at once (0: one per usable CPU).
void write_report(const xref_model& model, text_view line_break, bool final_break, const text_sink& write,
                  const line_label& label = {}, int threads = 0);

// Encodes a piece of the report text, appending its bytes to `bytes`; called
// from several threads at once. ASCII must stay as it is: rows of ASCII
// texts are formatted straight into their bytes, without the encoder.
using piece_encoder = std::function<void(text_view piece, std::string& bytes)>;
// Receives consecutive pieces of the encoded report.
using encoded_sink = std::function<void(std::string_view bytes)>;

// The report as `write_report` writes it, encoded: each thread that formats
// rows encodes them too, and their bytes go to `write` in order, as they are.
void write_encoded_report(const xref_model& model, text_view line_break, bool final_break, const piece_encoder& encode,
                          const encoded_sink& write, const line_label& label = {}, int threads = 0);

// The report as one text, lines joined by `line_break`, no break after the last.
text report_text(const xref_model& model, text_view line_break);

// The table text alone: the header line and the rows, joined by LF.
text report_table_text(const xref_model& model);

}  // namespace zp
