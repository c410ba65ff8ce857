// The place a position request is about, as the features see it: its
// document's analysis, the file of that program, and the expanded line and
// model column of the position; the symbol there, and the words that tell
// what a symbol is.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lsp/program_snapshot.h"

namespace zp::lsp {

struct request_place {
    std::shared_ptr<const program_snapshot> program;
    int file = -1;
    int line = 0;    // in the expanded program, 0 when the line is not part of it
    int column = 0;  // 1-based, in UTF-16 units of the line
};

std::optional<symbol_occurrence> symbol_under(const request_place& place);

// A symbol's declaration, or its first occurrence when it has none.
word_position defining_word(const symbol& s);

// What a symbol is, in words: "global", "parameter of Foo", "sub", ...
std::string kind_words(const program_snapshot& program, const symbol& s);
// The documentation comments of procedure k of the program, lines joined by LF; empty when it has none.
text documentation_of(const program_snapshot& program, int procedure);

}  // namespace zp::lsp
