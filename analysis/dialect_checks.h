// The dialect table's rules that the diagnostics judge a word by: a
// statement that calls it, the commands and functions of newer versions of
// the dialect (the word lists of analysis/words/, built in), the arguments
// of MM.INFO, and Option Explicit. None of them changes the report's rows.
#pragma once

#include <span>

#include "analysis/xref_model.h"

namespace zp {

// The words of newer versions that the built-in keyword list lacks, sorted:
// commands, built in where they begin a statement; functions, built in
// directly before "(".
std::span<const text_view> newer_command_words();
std::span<const text_view> newer_function_words();

// The argument words of commands and functions, each as COMMAND.WORD, sorted.
std::span<const text_view> command_argument_words();

// What a word of the lists is, letter case ignored: a command, a function,
// an argument word of some command, a value (a pin name).
struct newer_word {
    bool command = false, function = false, argument = false, value = false;
    bool any() const { return command || function || argument || value; }
};
newer_word newer_word_of(text_view word);

// True when the word begins a statement and is not assigned to or a label:
// a statement that calls it.
bool is_statement_call(text_view line, const word_position& word);

// True when a word of the lists stands where the dialect takes it for
// itself: a command that begins a statement, not followed by "=" (after
// brackets or not), or that follows End (End Type); a function directly
// before "(", not the target of an assignment; an argument word in a
// statement that its command begins (Open f$ For Output As #1) or inside
// the brackets of its function (Math(Sum a())); a value anywhere it is not
// assigned to. Whether the program has a name of that spelling is the
// caller's to ask.
bool is_builtin_use(text_view line, const word_position& word, newer_word kind);

// True for a line that may hold an argument of MM.INFO: a quick test before
// is_info_argument.
bool mentions_info(text_view line);
// True when the word stands inside the brackets of MM.INFO( or MM.INFO$(:
// an argument that names what to tell (FONTWIDTH), not a variable.
bool is_info_argument(text_view line, const word_position& word);

// True when a statement of the line is Option Explicit (any letter case):
// the interpreter then refuses a name used without a declaration.
bool declares_option_explicit(text_view line);

}  // namespace zp
