// The JSON format, written as a stream: a document of a million rows is
// never held as a tree, and its rows are formatted on several threads. Strings are escaped by nlohmann-json; names that need
// no escaping (plain ASCII without quotes, backslashes or control characters,
// nearly all of them) are copied between quotes as they are.

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "analysis/parallel_work.h"
#include "formats/output_formats.h"

namespace zp {
namespace {

// JSON text appended to a string.
class json_text {
public:
    // Only a reference is kept, so the string must outlive this object.
    explicit json_text(std::string& bytes) : bytes_(bytes) {}

    json_text& raw(std::string_view bytes) {
        bytes_ += bytes;
        return *this;
    }
    json_text& number(long long value) {
        // A 64-bit number needs at most 20 characters with its sign, so to_chars cannot run out of
        // room.
        char digits[24];
        const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
        bytes_.append(digits, end.ptr);
        return *this;
    }
    // A UTF-16 text as a JSON string; lone surrogates become U+FFFD.
    json_text& string(text_view t) {
        bool plain = true;
        for (char16_t c : t) plain = plain && c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\';
        if (plain) {
            bytes_ += '"';
            const std::size_t start = bytes_.size();
            bytes_.resize(start + t.size());
            // Each unit is below 0x7F here, so it fits one byte unchanged and the resize above is
            // exact.
            for (std::size_t k = 0; k < t.size(); ++k) bytes_[start + k] = char(t[k]);
            bytes_ += '"';
        } else {
            std::string bytes = utf8_bytes(t);
            // dump() adds the quotes as well as the escapes. It throws on invalid UTF-8 by
            // default, so it depends on utf8_bytes replacing lone surrogates. The parentheses
            // matter too: braces could make an array of one string.
            bytes_ += nlohmann::json(std::move(bytes)).dump();
        }
        return *this;
    }

private:
    std::string& bytes_;
};

// The document as a stream: JSON text gathered in a buffer and handed on in
// pieces of some tens of kilobytes.
class json_stream : public json_text {
public:
    // The base class gets buffer_ before that member is constructed, which is fine as long as it
    // only binds the reference; the reserve waits for the body. The sink is held by reference and
    // must outlive the stream. The extra 4096 bytes leave room for the element that carries the
    // buffer past the flush size.
    explicit json_stream(const byte_sink& out) : json_text(buffer_), out_(out) { buffer_.reserve(flush_size + 4096); }
    // The end of the document reaches the sink only here, so the stream must be destroyed before
    // the output counts as complete.
    ~json_stream() { flush(); }
    json_stream(const json_stream&) = delete;
    json_stream& operator=(const json_stream&) = delete;

    // Hands the bytes on once enough have gathered.
    void piece_done() {
        // The size is tested only between elements, so a piece can exceed the flush size by the
        // length of its last element.
        if (buffer_.size() >= flush_size) flush();
    }
    // Bytes made elsewhere, handed on after what has gathered, without a copy.
    void put(std::string_view bytes) {
        flush();
        out_(bytes);
    }

private:
    static constexpr std::size_t flush_size = output_piece_size;
    void flush() {
        if (buffer_.empty()) return;
        out_(buffer_);
        buffer_.clear();
    }
    std::string buffer_;
    const byte_sink& out_;
};

// The text ends with a comma, as do the other sections but the last, so another member must follow
// it.
void write_census(json_stream& json, const census_counts& census) {
    json.raw("\"census\":{\"functions\":").number(census.functions);
    json.raw(",\"cfunctions\":").number(census.cfunctions);
    json.raw(",\"csubs\":").number(census.csubs);
    json.raw(",\"subroutines\":").number(census.subroutines);
    json.raw(",\"fonts\":").number(census.fonts);
    json.raw(",\"total\":").number(census.total()).raw("},\n");
}

void write_procedures(json_stream& json, const analysed_program& program) {
    json.raw("\"procedures\":[");
    // The separator starts as a bare line break and gains its comma after the first element, so no
    // comma trails and an empty list stays "[]".
    const char* separator = "\n";
    for (const procedure_entry& procedure : program.model.procedures) {
        // The two ends are looked up separately, since each is written with a file number of its
        // own.
        const line_origin header = place_of_line(program, procedure.header_line);
        const line_origin end = place_of_line(program, procedure.end_line);
        json.raw(separator).raw("{\"kind\":").string(procedure_kind_name(procedure.kind));
        json.raw(",\"name\":").string(procedure_name(program.model, procedure));
        json.raw(",\"header_file\":").number(header.file).raw(",\"header_line\":").number(header.line);
        json.raw(",\"end_file\":").number(end.file).raw(",\"end_line\":").number(end.line).raw("}");
        json.piece_done();
        separator = ",\n";
    }
    json.raw("],\n");
}

// Takes the plain json_text, not the stream, so that several threads can each write rows into
// their own string. `places` is scratch space that the caller passes in again for each row to
// reuse its memory.
void write_name(json_text& json, const analysed_program& program, const xref_row& row, std::vector<line_origin>& places) {
    const xref_model& model = program.model;
    json.raw("{\"scope\":").string(scope_text(model, row));
    json.raw(",\"name\":").string(row_name(model, row));
    json.raw(",\"marker\":").string(shown_marker_text(row.marker));
    places.clear();
    for (int line : row_lines(model, row)) places.push_back(place_of_line(program, line));
    json.raw(",\"lines\":[");
    for (std::size_t k = 0; k < places.size(); ++k) (k ? json.raw(",") : json).number(places[k].line);
    json.raw("],\"line_files\":[");
    for (std::size_t k = 0; k < places.size(); ++k) (k ? json.raw(",") : json).number(places[k].file);
    json.raw("],\"positions\":[");
    const char* position_separator = "";
    // Each position becomes an array of four numbers in fixed order: file, line in that file,
    // column, length.
    for (const word_position& position : row_positions(model, row)) {
        const line_origin place = place_of_line(program, position.line);
        json.raw(position_separator).raw("[").number(place.file).raw(",").number(place.line);
        json.raw(",").number(position.column).raw(",").number(position.length).raw("]");
        position_separator = ",";
    }
    json.raw("]}");
}

// The rows are written in rounds, each round's share of rows by a thread of
// its own into bytes of its own, handed on in order.
void write_names(json_stream& json, const analysed_program& program) {
    const std::vector<xref_row>& rows = program.model.rows;
    json.raw("\"names\":[");
    const int threads = thread_count(program.threads);
    // A round bounds how much formatted text is held at once: 8 threads take 32768 rows per round.
    const std::size_t round_rows = static_cast<std::size_t>(threads) * 4096;
    // Share k writes only to string k, so the threads need no lock; this relies on split_work
    // making no more shares than threads. Clearing a string usually keeps its memory for the next
    // round.
    std::vector<std::string> formatted(static_cast<std::size_t>(threads));
    for (std::size_t first = 0; first < rows.size(); first += round_rows) {
        const work_ranges shares = split_work(std::min(round_rows, rows.size() - first), threads, 512);
        for_each_range(shares, [&](std::size_t k, std::size_t begin, std::size_t end) {
            formatted[k].clear();
            json_text text(formatted[k]);
            std::vector<line_origin> places;
            for (std::size_t r = first + begin; r < first + end; ++r) {
                // The test is on the row's index in the whole model, not in the share, so only the
                // very first row goes without a comma and the shares join up correctly.
                text.raw(r == 0 ? "\n" : ",\n");
                write_name(text, program, rows[r], places);
            }
        });
        // Handing on by share index keeps the rows in model order, whichever thread finished
        // first.
        for (std::size_t k = 0; k < shares.count; ++k) json.put(formatted[k]);
    }
    json.raw("],\n");
}

void write_problems(json_stream& json, const analysed_program& program) {
    json.raw("\"problems\":[");
    // A program read without its includes has no problem list, but the member is still written, as
    // an empty array.
    if (program.includes != nullptr) {
        const char* separator = "\n";
        for (const include_problem& problem : program.includes->problems) {
            json.raw(separator).raw("{\"file\":").number(problem.file).raw(",\"line\":").number(problem.line);
            json.raw(",\"message\":").string(include_problem_message(*program.includes, problem)).raw("}");
            json.piece_done();
            separator = ",\n";
        }
    }
    json.raw("],\n");
}

// A place of the model as "file", "line", "column" and "length" members;
// `directive` the file and line of an expanded directive instead of the model's line.
void write_place(json_stream& json, const analysed_program& program, const word_position& at,
                 line_origin directive = {-1, 0}) {
    const line_origin place = directive.file >= 0 ? directive : place_of_line(program, at.line);
    json.raw("\"file\":").number(place.file).raw(",\"line\":").number(place.line);
    json.raw(",\"column\":").number(at.column).raw(",\"length\":").number(at.length);
}

void write_diagnostics(json_stream& json, const analysed_program& program) {
    json.raw("\"diagnostics\":[");
    const char* separator = "\n";
    for (const diagnostic& d : diagnostics_of(program)) {
        json.raw(separator).raw("{\"code\":\"").raw(diagnostic_code_name(d.code));
        json.raw("\",\"severity\":\"").raw(severity_name(d.severity)).raw("\",");
        write_place(json, program, d.at, d.directive);
        json.raw(",\"message\":").string(d.message);
        if (!d.related.empty()) {
            json.raw(",\"related\":[");
            for (std::size_t k = 0; k < d.related.size(); ++k) {
                json.raw(k == 0 ? "{" : ",{");
                write_place(json, program, d.related[k].at);
                json.raw(",\"message\":").string(d.related[k].message).raw("}");
            }
            json.raw("]");
        }
        json.raw("}");
        json.piece_done();
        separator = ",\n";
    }
    json.raw("]");
}

}  // namespace

format_outcome write_json_format(const analysed_program& program, text_view, const byte_sink& out) {
    json_stream json(out);
    json.raw("{\"format\":\"zarnetplus-xref\",\"version\":3,\n\"files\":[");
    for (std::size_t k = 0; k < program.files.size(); ++k) (k ? json.raw(",") : json).string(program.files[k]);
    json.raw("],\n\"keyword_files\":[");
    for (std::size_t k = 0; k < program.keyword_files.size(); ++k)
        (k ? json.raw(",") : json).string(program.keyword_files[k]);
    json.raw("],\n\"line_count\":").number(program.model.line_count).raw(",\n");
    write_census(json, program.model.census);
    write_procedures(json, program);
    write_names(json, program);
    write_problems(json, program);
    write_diagnostics(json, program);
    json.raw("}\n");
    return {};
}

}  // namespace zp
