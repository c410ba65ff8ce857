// The layout of a program as its editor lays it out: each line indented by
// the blocks it stands in (procedure bodies, For ... Next, Do ... Loop,
// While ... Wend, multi-line If, Select Case), keywords in one letter case,
// operators spaced alike. Only what the options ask changes, and never what
// the program means: labels, the bodies of CFunction, CSub and DefineFont
// blocks, strings and comments stay as written, and so does a line whose
// leading white space holds a tab (a tab there can change what the line is).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <span>
#include <vector>

#include "analysis/xref_model.h"
#include "text/keyword_list.h"

namespace zp {

enum class keyword_case : std::uint8_t { keep, upper, lower, title };
enum class operator_spacing : std::uint8_t { keep, normal };

// The options' names as the command and the settings spell them:
// keep, upper, lower, title; keep, normal. Nothing for another name.
std::optional<keyword_case> keyword_case_named(std::string_view name);
std::optional<operator_spacing> operator_spacing_named(std::string_view name);

struct layout_options {
    int indent = 2;  // spaces a block level
    keyword_case keywords = keyword_case::keep;
    // normal: one space around binary operators (= + - * / \ ^ < > <= >= <>,
    // and the words And Or Xor Mod), none after a unary minus or plus, one
    // after "," and ";" and none before them.
    operator_spacing spacing = operator_spacing::keep;
};

// The laid-out text of each of the model's source lines (`lines`, as
// source_lines gives them, without line ends); with `levels`, also the
// number of blocks each line stands in (a blank line's too: the level a
// line typed there would take).
std::vector<text> laid_out_lines(std::span<const text_view> lines, const xref_model& model, const keyword_list& keywords,
                                 const layout_options& options, std::vector<std::size_t>* levels = nullptr);

// The source laid out, its line ends (LF, CR LF) kept as they were; a line
// that holds a carriage return elsewhere is left as it is. `model` is the
// analysis of `source` with `keywords`.
text laid_out_source(text_view source, const xref_model& model, const keyword_list& keywords, const layout_options& options);

}  // namespace zp
