// Formatting the report from the model: summary block, header line, rows
// in fixed columns, wrapped rows.

#include "analysis/report_text.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "analysis/parallel_work.h"
#include "analysis/row_wrapping.h"

namespace zp {

namespace {

// The report's texts go into UTF-16 texts, and ASCII ones also straight into bytes.
void append_piece(text& out, text_view piece) { out.append(piece); }
void append_piece(std::string& out, text_view piece) {
    const std::size_t start = out.size();
    out.resize(start + piece.size());
    std::transform(piece.begin(), piece.end(), out.begin() + static_cast<std::ptrdiff_t>(start), [](char16_t c) { return static_cast<char>(c); });
}

bool is_ascii(text_view t) {
    for (char16_t c : t)
        if (c >= 0x80) return false;
    return true;
}

void append_decimal(text& out, long long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    // Not append(first, last), which builds a string of its own first.
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(end - digits));
    std::copy(digits, end, out.begin() + static_cast<std::ptrdiff_t>(start));
}

// Column 1 as the table showed it: the scope padded to the name width, then
// the backslash, a space and the name; a procedure's own row shows the
// padded scope up to its first backslash and five spaces.
template <class String>
void append_column_1(String& out, const xref_model& model, const xref_row& row) {
    using character = typename String::value_type;
    const std::size_t start = out.size();
    switch (row.scope) {
        case scope_kind::global: append_piece(out, u" Global"); break;
        case scope_kind::main_level: out.push_back(character('!')); break;
        case scope_kind::procedure: append_piece(out, scope_text(model, row)); break;
    }
    const std::size_t width = static_cast<std::size_t>(model.name_width);
    if (out.size() - start < width) out.resize(start + width, character(' '));
    if (row.name_length == 0) {
        const std::size_t backslash = out.find(character('\\'), start);
        if (backslash != String::npos) out.resize(backslash);
        out.append(5, character(' '));
    } else {
        out.push_back(character('\\'));
        out.push_back(character(' '));
        append_piece(out, row_name(model, row));
    }
}

struct report_writer {
    const xref_model& model;
    text_view line_break;
    const text_sink& write;
    const line_label& label;
    int threads;
    // With an encoder the rows are encoded where they are formatted and go to `write_encoded`.
    const piece_encoder* encode = nullptr;
    const encoded_sink* write_encoded = nullptr;
    text buffer = {};
    bool first_line = true;

    void flush_if_full() {
        if (buffer.size() >= output_piece_size) flush();
    }

    void flush() {
        if (buffer.empty()) return;
        if (encode != nullptr) {
            std::string bytes;
            (*encode)(buffer, bytes);
            (*write_encoded)(bytes);
        } else {
            write(buffer);
        }
        buffer.clear();
    }

    // Starts a new line of the report.
    void new_line() {
        if (!first_line) buffer.append(line_break);
        first_line = false;
    }

    void line(text_view t) {
        new_line();
        buffer.append(t);
    }

    void summary_line(text_view label_text, long long value) {
        new_line();
        buffer.append(label_text);
        append_decimal(buffer, value);
    }

    void summary() {
        const census_counts& c = model.census;
        summary_line(u"Functions:   ", c.functions);
        summary_line(u"CFunctions:  ", c.cfunctions);
        summary_line(u"Csubs:       ", c.csubs);
        summary_line(u"Subroutines: ", c.subroutines);
        summary_line(u"Fonts:       ", c.fonts);
        summary_line(u"Total:       ", c.total());
    }

    void header() {
        new_line();
        buffer.append(pad_right(u"Scope", model.name_width));
        buffer.append(pad_right(u"Variable", model.entry_width - model.name_width + 2));
        buffer.append(u"Type   Referred To in line:");
    }

    void rows() {
        // Rows are formatted in rounds, each round's share of rows by a
        // thread of its own into a text of its own; the texts are written in order.
        const std::size_t round_rows = static_cast<std::size_t>(threads) * 8192;
        std::vector<text> formatted(encode == nullptr ? static_cast<std::size_t>(threads) : 0);
        std::vector<std::string> encoded(encode != nullptr ? static_cast<std::size_t>(threads) : 0);
        for (std::size_t first = 0; first < model.rows.size(); first += round_rows) {
            const std::size_t count = std::min(round_rows, model.rows.size() - first);
            const work_ranges shares = split_work(count, threads, 1024);
            for_each_range(shares, [&](std::size_t k, std::size_t begin, std::size_t end) {
                if (encode != nullptr) {
                    encoded[k].clear();
                    format_encoded_rows(encoded[k], first + begin, first + end);
                    return;
                }
                formatted[k].clear();
                format_rows(formatted[k], first + begin, first + end);
            });
            if (encode != nullptr) flush();
            for (std::size_t k = 0; k < shares.count; ++k) {
                if (encode != nullptr) {
                    (*write_encoded)(encoded[k]);
                    continue;
                }
                buffer.append(formatted[k]);
                flush_if_full();
            }
        }
    }

    // One row's text, beginning with its line feed, unwrapped.
    template <class String>
    void format_row(String& row_text, const xref_row& row) const {
        using character = typename String::value_type;
        const std::size_t references_start = static_cast<std::size_t>(model.entry_width) + 10;
        row_text.assign(1, character('\n'));
        append_column_1(row_text, model, row);
        row_text.resize(references_start - 7, character(' '));
        append_piece(row_text, shown_marker_text(row.marker).substr(0, 7));
        row_text.resize(references_start, character(' '));
        if constexpr (std::is_same_v<String, std::string>) {
            // Bytes are written in place, into room for the longest numbers.
            const std::span<const int> lines = row_lines(model, row);
            const std::size_t start = row_text.size();
            row_text.resize(start + lines.size() * 12);
            char* at = row_text.data() + start;
            char* const room_end = row_text.data() + row_text.size();
            for (std::size_t k = 0; k < lines.size(); ++k) {
                if (k != 0) *at++ = ' ';
                at = std::to_chars(at, room_end, lines[k]).ptr;
            }
            row_text.resize(static_cast<std::size_t>(at - row_text.data()));
        } else {
            bool first = true;
            for (int line_number : row_lines(model, row)) {
                if (!first) row_text.push_back(u' ');
                first = false;
                if (label) label(row_text, line_number);
                else append_decimal(row_text, line_number);
            }
        }
    }

    void format_rows(text& out, std::size_t begin, std::size_t end) const {
        text row_text;
        for (std::size_t r = begin; r < end; ++r) {
            format_row(row_text, model.rows[r]);
            append_row_text(out, line_break, row_text.size() <= report_row_limit ? text_view(row_text) : text_view(wrap_row(row_text, model.entry_width)));
        }
    }

    // The rows encoded. The encoder leaves ASCII as it is, so a row whose
    // scope and name are ASCII is formatted straight into bytes; any other
    // row, or every row when the line references have a label, goes through
    // UTF-16 and the encoder.
    void format_encoded_rows(std::string& out, std::size_t begin, std::size_t end) const {
        std::string line_break_bytes;
        append_piece(line_break_bytes, line_break);
        std::string row_bytes;
        text other;
        for (std::size_t r = begin; r < end; ++r) {
            const xref_row& row = model.rows[r];
            if (label || !is_ascii(scope_text(model, row)) || !is_ascii(row_name(model, row))) {
                other.clear();
                format_rows(other, r, r + 1);
                (*encode)(other, out);
                continue;
            }
            format_row(row_bytes, row);
            append_row_text(out, std::string_view(line_break_bytes),
                            row_bytes.size() <= report_row_limit ? std::string_view(row_bytes)
                                                                 : std::string_view(wrap_row(std::string_view(row_bytes), model.entry_width)));
        }
    }

    // Row texts begin with a line feed, as the table text has them; each
    // line feed becomes a report line break (every row follows the header line).
    template <class String, class View>
    static void append_row_text(String& out, View line_break_text, View row_text) {
        using character = typename String::value_type;
        for (std::size_t at = 0; at < row_text.size();) {
            std::size_t lf = row_text.find(character('\n'), at);
            if (lf == View::npos) lf = row_text.size();
            if (lf > at) out.append(row_text.substr(at, lf - at));
            if (lf < row_text.size()) out.append(line_break_text);
            at = lf + 1;
        }
    }
};

}  // namespace

namespace {

void write_whole_report(report_writer& writer, bool final_break) {
    writer.line(u"");
    writer.summary();
    writer.line(u"");
    writer.header();
    writer.rows();
    if (final_break) writer.buffer.append(writer.line_break);
    writer.flush();
}

}  // namespace

void write_report(const xref_model& model, text_view line_break, bool final_break, const text_sink& write,
                  const line_label& label, int threads) {
    report_writer writer{model, line_break, write, label, thread_count(threads)};
    write_whole_report(writer, final_break);
}

void write_encoded_report(const xref_model& model, text_view line_break, bool final_break, const piece_encoder& encode,
                          const encoded_sink& write, const line_label& label, int threads) {
    const text_sink unused;
    report_writer writer{model, line_break, unused, label, thread_count(threads), &encode, &write};
    write_whole_report(writer, final_break);
}

text report_text(const xref_model& model, text_view line_break) {
    text out;
    write_report(model, line_break, false, [&](text_view piece) { out.append(piece); });
    return out;
}

text report_table_text(const xref_model& model) {
    text out;
    const text_sink append = [&](text_view piece) { out.append(piece); };
    report_writer writer{model, u"\n", append, {}, 1};
    // The table text is the report from the header line on.
    writer.header();
    writer.rows();
    out.append(writer.buffer);
    return out;
}

}  // namespace zp
