// Formatting the report from the model: summary block, header line, rows
// in fixed columns, wrapped rows.

#include "analysis/report_text.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "analysis/parallel_work.h"
#include "analysis/row_wrapping.h"

namespace zp {

namespace {

const std::size_t piece_size = 1 << 16;

void append_decimal(text& out, long long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (const char* d = digits; d != end; ++d) out.push_back(static_cast<char16_t>(*d));
}

// Column 1 as the table showed it: the scope padded to the name width, then
// the backslash, a space and the name; a procedure's own row shows the
// padded scope up to its first backslash and five spaces.
void append_column_1(text& out, const xref_model& model, const xref_row& row) {
    const std::size_t start = out.size();
    switch (row.scope) {
        case scope_kind::global: out.append(u" Global"); break;
        case scope_kind::main_level: out.push_back(u'!'); break;
        case scope_kind::procedure: out.append(scope_text(model, row)); break;
    }
    const std::size_t width = static_cast<std::size_t>(model.name_width);
    if (out.size() - start < width) out.resize(start + width, u' ');
    if (row.name_length == 0) {
        const std::size_t backslash = out.find(u'\\', start);
        if (backslash != text::npos) out.resize(backslash);
        out.append(u"     ");
    } else {
        out.append(u"\\ ");
        out.append(row_name(model, row));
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
        if (buffer.size() >= piece_size) flush();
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
        std::vector<text> formatted(static_cast<std::size_t>(threads));
        std::vector<std::string> encoded(encode != nullptr ? formatted.size() : 0);
        for (std::size_t first = 0; first < model.rows.size(); first += round_rows) {
            const std::size_t count = std::min(round_rows, model.rows.size() - first);
            const work_ranges shares = split_work(count, threads, 1024);
            for_each_range(shares, [&](std::size_t k, std::size_t begin, std::size_t end) {
                formatted[k].clear();
                format_rows(formatted[k], first + begin, first + end);
                if (encode == nullptr) return;
                encoded[k].clear();
                (*encode)(formatted[k], encoded[k]);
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

    void format_rows(text& out, std::size_t begin, std::size_t end) const {
        const std::size_t references_start = static_cast<std::size_t>(model.entry_width) + 10;
        text row_text;
        for (std::size_t r = begin; r < end; ++r) {
            const xref_row& row = model.rows[r];
            row_text.assign(u"\n");
            append_column_1(row_text, model, row);
            row_text.resize(references_start - 7, u' ');
            row_text.append(shown_marker_text(row.marker).substr(0, 7));
            row_text.resize(references_start, u' ');
            bool first = true;
            for (int line_number : row_lines(model, row)) {
                if (!first) row_text.push_back(u' ');
                first = false;
                if (label) label(row_text, line_number);
                else append_decimal(row_text, line_number);
            }
            append_row_text(out, row_text.size() <= report_row_limit ? text_view(row_text) : text_view(wrap_row(row_text, model.entry_width)));
        }
    }

    // Row texts begin with a line feed, as the table text has them; each
    // line feed becomes a report line break (every row follows the header line).
    void append_row_text(text& out, text_view row_text) const {
        for (std::size_t at = 0; at < row_text.size();) {
            std::size_t lf = row_text.find(u'\n', at);
            if (lf == text_view::npos) lf = row_text.size();
            if (lf > at) out.append(row_text.substr(at, lf - at));
            if (lf < row_text.size()) out.append(line_break);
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
