// Bytes of a source file through the reading rule into the analysis: the
// report must be stable, and its table must show every row once, in its
// columns, with line numbers of the source and lines wrapped at 82.

#include <algorithm>
#include <set>

#include "shell/report_view.h"
#include "analysis/dialect.h"
#include "analysis/source_lines.h"
#include "fuzz/fuzz_support.h"
#include "files/source_file.h"

namespace {

using namespace zp;
using fuzz::require;

const std::size_t wrap_limit = 82;       // counting the line feed that begins each line
const std::size_t cut_search_start = 77;
const text_view header_tail = u"Type   Referred To in line:";

// The source text as a file read in chunks of an input-chosen size gives it.
text source_read_in_chunks(std::string_view bytes) {
    source_reader whole;
    whole.feed(bytes);
    source_reader chunked;
    const std::size_t chunk = bytes.empty() ? 1 : static_cast<unsigned char>(bytes[0]) % 13 + 1;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) chunked.feed(bytes.substr(at, chunk));
    require(whole.result() == chunked.result(), "the reading rule does not depend on the chunk size");
    return whole.result();
}

// True when the wrapping could not have cut the line (as it stands after its
// line feed) any shorter: no space from the search start (or past the
// continuation indent, when that reaches further) up to its last character,
// which is the cut space when the row goes on.
bool allows_no_cut(text_view line, std::size_t indent_end) {
    const std::size_t first = std::max(cut_search_start, indent_end + 1);  // 1-based, line feed counted
    for (std::size_t position = first; position < line.size() + 1; ++position)
        if (line[position - 2] == u' ') return false;
    return true;
}

void check_references(text_view references, long long line_count) {
    require(!references.empty(), "every row shows a line reference");
    for (text_view rest = references; !rest.empty();) {
        const std::size_t space = rest.find(u' ');
        const text_view number = rest.substr(0, space);
        require(!number.empty() && number.size() <= 10, "references are numbers separated by single spaces");
        long long value = 0;
        for (char16_t c : number) {
            require(c >= u'0' && c <= u'9', "references are decimal numbers");
            value = value * 10 + (c - u'0');
        }
        require(value >= 1 && value <= line_count, "every shown line number is a line of the source");
        if (space == text_view::npos) break;
        rest.remove_prefix(space + 1);
        require(!rest.empty(), "no space after the last reference");
    }
}

void check_table(const std::vector<text>& table_lines, long long line_count) {
    const text& header = table_lines.front();
    require(header.size() >= header_tail.size() + 10 && text_view(header).ends_with(header_tail),
            "the header line ends with the type and reference titles");
    const std::size_t entry_width = header.size() - header_tail.size() - 2;
    const std::size_t indent = entry_width + 9;
    const text continuation(indent, u' ');

    std::vector<text> rows;
    for (std::size_t k = 1; k < table_lines.size(); ++k) {
        const text& line = table_lines[k];
        if (line.size() + 1 > wrap_limit)
            require(allows_no_cut(line, indent + 1), "no table line is longer than 82 where it could be cut");
        // Rows are cut only after a space. A line after a row that ends
        // otherwise begins a row of its own, though it may look like a
        // continuation: the rows of "Sub \ f" show no scope, no name and
        // perhaps no marker.
        if (text_view(line).starts_with(continuation) && !rows.empty() && rows.back().back() == u' ') {
            require(line.size() > indent, "a continuation line holds text");
            rows.back().append(line, indent);
        } else {
            rows.push_back(line);
        }
    }
    std::set<text> distinct;
    for (const text& row : rows) {
        require(row.size() > indent, "a row holds its columns and references");
        const text_view marker = text_view(row).substr(entry_width + 2, 7);
        require(marker == u"Fn     " || marker == u"Lbl    " || marker == u"***    " || marker == u"       ",
                "the marker column holds a shown marker");
        check_references(text_view(row).substr(indent), line_count);
        // Folded rows (a procedure's own, or any whose scope and name are equal
        // around the backslash) may look alike; every other row is its own key.
        const bool folded = text_view(row).substr(0, entry_width + 2).find(u'\\') == text_view::npos;
        require(folded || distinct.insert(row).second, "every row of the table appears once");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const keyword_list keywords = build_keyword_list();
    const text source = source_read_in_chunks(fuzz::bytes_of(data, size));

    line_report_view first, second;
    analyse_source(source, first, keywords);
    analyse_source(source, second, keywords);
    require(first.lines() == second.lines(), "the same source gives the same report");

    // An empty line, the six summary lines, an empty line, then the table.
    const std::vector<text> lines = first.lines();
    require(lines.size() >= 9 && lines[0].empty() && lines[7].empty(), "the report has its blocks");
    require(text_view(lines[1]).starts_with(u"Functions:   ") && text_view(lines[6]).starts_with(u"Total:       "),
            "the summary block stands between the empty lines");
    text storage;
    const long long line_count = static_cast<long long>(source_lines(source, storage).size());
    check_table(std::vector<text>(lines.begin() + 8, lines.end()), line_count);
    return 0;
}
