// The dialect's block statements: the statements that open and close the
// blocks inside a procedure or the main program (For ... Next, Do ... Loop,
// While ... Wend, a multi-line If with its Else and ElseIf, Select Case with
// its Case lines). Part of the dialect table: folding and layout both ask
// here which block a statement begins or ends.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/line_lexemes.h"

namespace zp {

enum class block_statement : std::uint8_t {
    none,
    for_start,     // For
    next,          // Next, closing one loop, or one for each variable it names
    do_start,      // Do
    loop,          // Loop
    while_start,   // While
    wend,          // Wend
    if_start,      // If ... Then with nothing after Then: a multi-line If
    else_part,     // Else, or ElseIf (Else If) ... Then
    end_if,        // End If, EndIf
    select_start,  // Select Case
    case_part,     // Case, Case Else
    end_select,    // End Select
};

// The block statement that one statement of a line is: its first lexeme a
// keyword, read as the table above; `last_on_line` when no statement
// follows it on its line (only then does If ... Then open a block).
block_statement block_statement_of(text_view line, const std::vector<lexeme>& lexemes, const statement_span& statement,
                                   bool last_on_line);

// How many loops a Next statement closes: one, or one for each variable it names.
int loops_closed_by_next(const std::vector<lexeme>& lexemes, const statement_span& statement);

}  // namespace zp
