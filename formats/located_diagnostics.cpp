// The diagnostics of an analysed program, and their places counted in characters.

#include "formats/located_diagnostics.h"

#include <algorithm>

#include "analysis/source_lines.h"
#include "text/utf8_code.h"

namespace zp {

namespace {

// The characters of `units`, a pair of surrogates counted once.
int character_count(text_view units) {
    int count = 0;
    for_each_code_point(units, [&](const code_point_step&) { ++count; });
    return count;
}

// Places counted in characters, each counted on from the one before when it
// lies further along the same line: a long line with many places (the uses
// of one undeclared name) is read once, not once for each place.
class place_counter {
public:
    place_counter(const analysed_program& program, std::span<const text_view> lines) : program_(program), lines_(lines) {}

    located_place place_of(const word_position& word) {
        const text_view line = word.line >= 1 && word.line <= static_cast<int>(lines_.size()) ? lines_[word.line - 1] : text_view();
        const std::size_t start = std::min(line.size(), std::size_t(std::max(word.column - 1, 0)));
        const std::size_t end = std::min(line.size(), start + std::size_t(std::max(word.length, 0)));
        if (word.line != line_ || start < offset_) {
            line_ = word.line;
            offset_ = 0;
            characters_ = 0;
        }
        characters_ += character_count(line.substr(offset_, start - offset_));
        offset_ = start;
        const int column = characters_ + 1;
        return {place_of_line(program_, word.line), column, column + character_count(line.substr(start, end - start))};
    }

private:
    const analysed_program& program_;
    std::span<const text_view> lines_;
    int line_ = -1;
    std::size_t offset_ = 0;  // the unit the count has reached on line_
    int characters_ = 0;      // the characters before offset_
};

// The program's diagnostics, `lines` its source lines.
std::vector<diagnostic> diagnostics_of_lines(const analysed_program& program, std::span<const text_view> lines) {
    return program_diagnostics(program.model, build_packed_symbols(program.model, lines, program.threads), lines, program.includes,
                               program.severities, program.threads);
}

}  // namespace

std::vector<diagnostic> diagnostics_of(const analysed_program& program) {
    text storage;
    return diagnostics_of_lines(program, source_lines(program.source, storage));
}

std::vector<located_diagnostic> located_diagnostics_of(const analysed_program& program) {
    text storage;
    const std::vector<text_view> lines = source_lines(program.source, storage);
    std::vector<diagnostic> found = diagnostics_of_lines(program, lines);
    std::vector<located_diagnostic> out;
    out.reserve(found.size());
    place_counter places(program, lines);
    for (diagnostic& d : found) {
        // A note about a directive that its file's lines stand in place of names the directive's own line.
        const located_place at = d.directive.file >= 0 ? located_place{d.directive, 1, 1} : places.place_of(d.at);
        std::vector<located_place> related;
        related.reserve(d.related.size());
        for (const related_place& r : d.related) related.push_back(places.place_of(r.at));
        out.push_back({std::move(d), at, std::move(related)});
    }
    return out;
}

}  // namespace zp
