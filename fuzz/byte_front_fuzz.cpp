// Bytes of a source in the ANSI code page through the analysis of bytes:
// kept as they are (when the code page has a character for every byte) and
// in their UTF-8 form, they must give the model their UTF-16 text gives.
// Zero bytes are dropped first, as the readers drop them. The same again on
// three threads for the source between runs of empty lines, so that the
// front's shares of lines (of at least 8192 lines) part within it: for the
// single-byte form only where there is one, as it is slow.

#include <algorithm>
#include <string>

#include "analysis/byte_source.h"
#include "analysis/dialect.h"
#include "analysis/xref_model.h"
#include "fuzz/fuzz_support.h"
#include "text/utf8_code.h"

namespace {

using namespace zp;

// Aborts, naming the form of the source and the field, when the models differ.
struct model_check {
    const xref_model& expected;
    const xref_model& got;
    std::string form;

    void same(bool holds, const char* field) const {
        fuzz::require(holds, (form + " gives the model's " + field + " of the UTF-16 text").c_str());
    }

    void run() const {
        same(got.line_count == expected.line_count, "line count");
        same(got.census.functions == expected.census.functions && got.census.cfunctions == expected.census.cfunctions &&
                 got.census.csubs == expected.census.csubs && got.census.subroutines == expected.census.subroutines &&
                 got.census.fonts == expected.census.fonts,
             "census");
        same(got.name_width == expected.name_width && got.entry_width == expected.entry_width, "widths");
        same(got.procedures.size() == expected.procedures.size(), "procedure count");
        for (std::size_t k = 0; k < expected.procedures.size(); ++k) {
            const procedure_entry& e = expected.procedures[k];
            const procedure_entry& g = got.procedures[k];
            same(g.kind == e.kind && g.header_line == e.header_line && g.end_line == e.end_line &&
                     g.body_first_line == e.body_first_line && g.body_last_line == e.body_last_line,
                 "procedures");
            same(procedure_name(got, g) == procedure_name(expected, e), "procedure names");
        }
        same(got.rows.size() == expected.rows.size(), "row count");
        for (std::size_t k = 0; k < expected.rows.size(); ++k) {
            const xref_row& e = expected.rows[k];
            const xref_row& g = got.rows[k];
            same(g.scope == e.scope && g.marker == e.marker, "row scopes and markers");
            same(scope_text(got, g) == scope_text(expected, e), "row scope texts");
            same(row_name(got, g) == row_name(expected, e), "row names");
            const auto expected_lines = row_lines(expected, e), got_lines = row_lines(got, g);
            same(std::equal(got_lines.begin(), got_lines.end(), expected_lines.begin(), expected_lines.end()), "row lines");
            const auto expected_positions = row_positions(expected, e), got_positions = row_positions(got, g);
            same(std::equal(got_positions.begin(), got_positions.end(), expected_positions.begin(), expected_positions.end(),
                            [](const word_position& a, const word_position& b) {
                                return a.line == b.line && a.column == b.column && a.length == b.length;
                            }),
                 "row positions");
        }
        same(got.lines.size() == expected.lines.size() && got.positions.size() == expected.positions.size(),
             "line and position counts");
    }
};

analysis_options on_threads(int threads) { return analysis_options{.positions = true, .threads = threads}; }

// The source between runs of empty lines that make its middle line the
// first of the second of two shares.
template <typename Text>
Text padded(const Text& source) {
    const std::size_t run = 4096;
    Text out(run, '\n');
    out += source;
    out.append(run + 1, '\n');
    return out;
}

// The models of the source's forms on `threads` threads, each against the
// UTF-16 text's on one: both forms, or only the first (the single-byte one
// where the code page allows it), which is all that a slow check can afford.
void check_forms(const std::string& bytes, const text& source, int threads, bool both, const char* where) {
    static const keyword_list keywords = build_keyword_list();
    const xref_model expected = analyse_program(source, keywords, on_threads(1));
    if (const auto* characters = single_byte_ansi_characters()) {
        const byte_source single{bytes, byte_encoding::single_byte, characters};
        model_check{expected, analyse_bytes(single, keywords, on_threads(threads)), std::string("the single-byte source") + where}.run();
        if (!both) return;
    }
    const std::string utf8 = utf8_from_utf16(source, invalid_code::kept);
    const byte_source utf8_source{utf8, byte_encoding::utf8};
    model_check{expected, analyse_bytes(utf8_source, keywords, on_threads(threads)), std::string("the UTF-8 source") + where}.run();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw = fuzz::bytes_of(data, size);
    std::string bytes(raw);
    std::erase(bytes, '\0');
    text source = decoded_text(raw, text_encoding::ansi);
    std::erase(source, u'\0');
    check_forms(bytes, source, 1, true, "");
    check_forms(padded(bytes), padded(source), 3, false, " between empty lines on three threads");
    return 0;
}
