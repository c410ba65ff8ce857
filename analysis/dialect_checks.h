// The dialect table's rules that the diagnostics judge a word by: a
// statement that calls it, the commands and functions of newer versions of
// the dialect (the word lists of analysis/words/, built in), the arguments
// of MM.INFO, Option Explicit, the labels and line numbers that jumps name,
// what gives a name a value, the constants, and the arguments of a call.
// None of them changes the report's rows.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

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

// is_builtin_use over the words of lines in order: the statement around each
// word is read on from the word before it on the same line, so that a line
// of many words is read once, not once for each. The lines must live as long
// as the reader is used on them.
class statement_reader {
public:
    bool is_builtin_use(text_view line, const word_position& word, newer_word kind);

private:
    // Where the reading of a line has got to: the first word of the statement
    // (empty when the next word begins one) and the word before each open bracket.
    struct context_scan {
        text_view line;
        std::size_t p = 0, reached = 0;
        bool at_statement_start = true, stopped = false;
        text_view command;
        std::vector<text_view> functions;
        void advance(text_view read, std::size_t start);
    };
    context_scan context_;
};

// True for a line that may hold an argument of MM.INFO: a quick test before
// is_info_argument.
bool mentions_info(text_view line);
// True when the word stands inside the brackets of MM.INFO( or MM.INFO$(:
// an argument that names what to tell (FONTWIDTH), not a variable.
bool is_info_argument(text_view line, const word_position& word);

// True when a statement of the line is Option Explicit (any letter case):
// the interpreter then refuses a name used without a declaration.
bool declares_option_explicit(text_view line);

// ---- Jumps ----------------------------------------------------------------------

// True for a line that may name where a jump goes: a quick test before jump_targets.
bool mentions_jump(text_view line);
// The words of the line that name where a jump goes, each [start, end): the
// target of GoTo and GoSub, each of the list of On ... GoTo and On ...
// GoSub, and the target of a Restore statement when it has one (not a
// Restore within another command: Sprite Restore 1). A target is a name or
// a line number standing alone (ended by a comma, the statement's end or
// Else); On Error GoTo 0 names no line.
std::vector<std::pair<std::uint32_t, std::uint32_t>> jump_targets(text_view line, const keyword_list& keywords);
// The line number a line begins with (its first word, digits alone), its
// leading zeros left out; empty for a line without one.
text_view line_number_of_line(text_view line);

// ---- Values given to names ------------------------------------------------------

// The command of newer versions that adds to the name it is given (Inc NAME[, STEP]).
inline constexpr text_view increment_command = u"inc";

// True when the word is given a value by its statement: the target of an
// assignment (NAME = ..., NAME(...) = ..., after Let, Then or Else too),
// the variable of For, a target of Input, Line Input and Read (a name of
// their list standing alone, not a prompt before ";" or the file number
// after "#"), and, when `increment_is_command` (the program has no name of
// that spelling), the first argument of Inc.
bool is_assigned(text_view line, const word_position& word, const keyword_list& keywords, bool increment_is_command);

// True when the word is the variable of a For loop: For begins the
// statement, the word follows it and an equals sign follows the word.
bool is_loop_variable(text_view line, const word_position& word);

// True when the word is a name that a Const statement declares.
bool is_constant_declaration(text_view line, const word_position& word);

// ---- Calls ------------------------------------------------------------------------

// The number of arguments the call whose name stands at the word passes
// (call_arguments); 0 for a name that is assigned to, or that has neither
// brackets right after it nor begins its statement.
std::size_t passed_argument_count(text_view line, const word_position& word, const keyword_list& keywords);
// The number of parameters a procedure header declares (signature_of_header).
std::size_t declared_parameter_count(text_view header_line);

}  // namespace zp
