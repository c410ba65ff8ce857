// What a word means within its statement, for editors: whether it is
// assigned to, which calls are open at a place of a line, a procedure
// header's parameters, and the pieces of a declaration. All of them read the
// line as the scanner does (see line_lexemes.h).
#pragma once

#include <optional>
#include <vector>

#include "analysis/line_lexemes.h"

namespace zp {

// True when the word that starts at `column` (1-based) is the target of an
// assignment: it begins a statement (or follows Let, For, Then or Else), and
// an equals sign follows it, after an index in brackets if there is one.
bool is_assignment_target(text_view line, int column, const keyword_list& keywords);

// A call whose arguments are being written at a place of a line: the name
// called and the 0-based argument the place lies in, counted by the commas
// outside brackets and strings.
struct open_call {
    std::uint32_t name_start, name_length;
    int argument;
};
// The calls open at `offset` (0-based), innermost first: each name directly
// before an open bracket, then the statement's first word when it is a name
// followed by its arguments without brackets. None in a comment.
std::vector<open_call> calls_open_at(text_view line, std::uint32_t offset, const keyword_list& keywords);

// The arguments of the call whose name stands at [name_start, name_end) of
// the line, each as its [start, end) without the blanks around it: those in
// the brackets right after the name, or, for a name that begins its
// statement without a bracket after it, the rest of the statement. Commas
// inside brackets and strings divide nothing. None for a name followed by
// neither.
std::vector<std::pair<std::uint32_t, std::uint32_t>> call_arguments(text_view line, std::uint32_t name_start, std::uint32_t name_end,
                                                                    const keyword_list& keywords);

// A procedure header written out: the header without its comment, and each
// parameter's [start, end) in it.
struct procedure_signature {
    text_view label;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> parameters;
};
// The parameters follow the name in brackets, or without brackets up to the
// line's end; commas inside brackets belong to one parameter.
procedure_signature signature_of_header(text_view header_line);

// The characters [start, end) of a line to remove to take one name out of a
// declaration: the name with what belongs to it (an index, an As clause) and
// one comma beside it; the whole statement with a colon beside it when it
// declares that name alone; `whole_line` when nothing else is on the line.
struct removal {
    std::uint32_t start, end;
    bool whole_line;
};
std::optional<removal> removal_of_declared_name(text_view line, int column, const keyword_list& keywords);

// Where a name can be added to the Local statement that begins the line:
// the end of its last word. Nothing when the line begins otherwise.
std::optional<std::uint32_t> local_statement_end(text_view line, const keyword_list& keywords);

}  // namespace zp
