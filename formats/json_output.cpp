// The JSON format, written as a stream: a document of a million rows is
// never held as a tree. Strings are escaped by nlohmann-json; names that need
// no escaping (plain ASCII without quotes, backslashes or control characters,
// nearly all of them) are copied between quotes as they are.

#include <charconv>

#include <nlohmann/json.hpp>

#include "formats/output_formats.h"

namespace zp {
namespace {

class json_stream {
public:
    explicit json_stream(const byte_sink& out) : out_(out) { buffer_.reserve(flush_size + 4096); }
    ~json_stream() { flush(); }
    json_stream(const json_stream&) = delete;
    json_stream& operator=(const json_stream&) = delete;

    json_stream& raw(std::string_view bytes) {
        buffer_ += bytes;
        return *this;
    }
    json_stream& number(long long value) {
        char digits[24];
        const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
        buffer_.append(digits, end.ptr);
        return *this;
    }
    // A UTF-16 text as a JSON string; lone surrogates become U+FFFD.
    json_stream& string(text_view t) {
        bool plain = true;
        for (char16_t c : t) plain = plain && c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\';
        if (plain) {
            buffer_ += '"';
            for (char16_t c : t) buffer_ += char(c);
            buffer_ += '"';
        } else {
            std::string bytes = utf8_bytes(t);
            buffer_ += nlohmann::json(std::move(bytes)).dump();
        }
        return *this;
    }
    // Hands the bytes on once enough have gathered.
    void piece_done() {
        if (buffer_.size() >= flush_size) flush();
    }

private:
    static constexpr std::size_t flush_size = 1 << 16;
    void flush() {
        if (buffer_.empty()) return;
        out_(buffer_);
        buffer_.clear();
    }
    const byte_sink& out_;
    std::string buffer_;
};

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
    const char* separator = "\n";
    for (const procedure_entry& procedure : program.model.procedures) {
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

void write_names(json_stream& json, const analysed_program& program) {
    const xref_model& model = program.model;
    json.raw("\"names\":[");
    const char* separator = "\n";
    std::vector<line_origin> places;
    for (const xref_row& row : model.rows) {
        json.raw(separator).raw("{\"scope\":").string(scope_text(model, row));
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
        for (const word_position& position : row_positions(model, row)) {
            const line_origin place = place_of_line(program, position.line);
            json.raw(position_separator).raw("[").number(place.file).raw(",").number(place.line);
            json.raw(",").number(position.column).raw(",").number(position.length).raw("]");
            position_separator = ",";
        }
        json.raw("]}");
        json.piece_done();
        separator = ",\n";
    }
    json.raw("],\n");
}

void write_problems(json_stream& json, const analysed_program& program) {
    json.raw("\"problems\":[");
    if (program.includes != nullptr) {
        const char* separator = "\n";
        for (const include_problem& problem : program.includes->problems) {
            json.raw(separator).raw("{\"file\":").number(problem.file).raw(",\"line\":").number(problem.line);
            json.raw(",\"message\":").string(include_problem_message(*program.includes, problem)).raw("}");
            json.piece_done();
            separator = ",\n";
        }
    }
    json.raw("]");
}

}  // namespace

left_out write_json_format(const analysed_program& program, text_view, const byte_sink& out) {
    json_stream json(out);
    json.raw("{\"format\":\"zarnetplus-xref\",\"version\":1,\n\"files\":[");
    for (std::size_t k = 0; k < program.files.size(); ++k) (k ? json.raw(",") : json).string(program.files[k]);
    json.raw("],\n\"keyword_files\":[");
    for (std::size_t k = 0; k < program.keyword_files.size(); ++k)
        (k ? json.raw(",") : json).string(program.keyword_files[k]);
    json.raw("],\n\"line_count\":").number(program.model.line_count).raw(",\n");
    write_census(json, program.model.census);
    write_procedures(json, program);
    write_names(json, program);
    write_problems(json, program);
    json.raw("}\n");
    return {};
}

}  // namespace zp
