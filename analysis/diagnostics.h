// The problems of a program as data: each diagnostic has its code, its
// severity, the word or line it is about, its message and the symbol or
// earlier place it relates to. The language server, the JSON format and the
// check format each present them; none works them out again. Here too: the
// rule that decides whether a rename would clash with another name.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "analysis/program_includes.h"
#include "analysis/symbols.h"

namespace zp {

enum class diagnostic_code : std::uint8_t {
    undeclared,
    unused_local,
    duplicate_procedure,
    not_a_procedure,
    missing_include,
    include_case,
    missing_label,
    argument_count,
    const_assigned,
    global_loop_variable
};

// The values are the protocol's severity numbers; off leaves the check out.
// by_option_explicit, a code's setting and never a diagnostic's, is an error
// in a program with Option Explicit and a note in one without.
enum class diagnostic_severity : std::uint8_t { off = 0, error = 1, warning = 2, note = 3, hint = 4, by_option_explicit = 5 };

struct diagnostic_rule {
    diagnostic_code code;
    std::string_view name;  // as the language server and the check format name it
    diagnostic_severity default_severity;
    std::string_view description;  // what it finds, for the help of code-scanning services
};
inline constexpr diagnostic_rule diagnostic_rules[] = {
    {diagnostic_code::undeclared, "undeclared", diagnostic_severity::by_option_explicit,
     "A name used in a procedure or at the main level that nothing declares: no Local, Static or parameter of the "
     "procedure and no global declares it, so it is an implicit variable of its own, usually a typing error or a "
     "forgotten declaration; an error when the program has Option Explicit, which the interpreter then refuses."},
    {diagnostic_code::unused_local, "unusedLocal", diagnostic_severity::warning,
     "A name declared in a procedure (Local or Static) and never used there."},
    {diagnostic_code::duplicate_procedure, "duplicateProcedure", diagnostic_severity::error,
     "A procedure defined a second time; calls go to the first definition."},
    {diagnostic_code::not_a_procedure, "notAProcedure", diagnostic_severity::warning,
     "A statement that calls a name like a procedure, but no procedure of that name is defined."},
    {diagnostic_code::missing_include, "missingInclude", diagnostic_severity::error,
     "An #INCLUDE file that could not be read while the whole program was analysed."},
    {diagnostic_code::include_case, "includeCase", diagnostic_severity::note,
     "An #INCLUDE name that names no file as written, found with the letter case of its path ignored: the name "
     "should be mended for systems whose file names keep letter case."},
    {diagnostic_code::missing_label, "missingLabel", diagnostic_severity::error,
     "A GoTo, GoSub, Restore or On ... GoTo/GoSub that names a label or line number that no line of the whole "
     "program defines: the jump fails when it is made. Not told while an #INCLUDE file of the program is unread, "
     "since the label may stand there."},
    {diagnostic_code::argument_count, "argumentCount", diagnostic_severity::warning,
     "A call of a Sub or Function of the program that passes more arguments than the procedure has parameters "
     "(fewer are allowed: the missing ones are empty)."},
    {diagnostic_code::const_assigned, "constAssigned", diagnostic_severity::error,
     "A name that Const declared, given a value (by =, For, Inc, Input, Line Input or Read) where the constant is "
     "the name in force: at the main level, or in a procedure that has no Local, Static or parameter of that name."},
    {diagnostic_code::global_loop_variable, "globalLoopVariable", diagnostic_severity::warning,
     "The variable of a For loop in a procedure is a global, not a parameter, Local or Static of the procedure: "
     "the loop changes the value that the rest of the program sees, the caller's loop too."},
};

// At most one diagnostic stands on a word: of those that would, the first
// of this order.
inline constexpr diagnostic_code diagnostic_precedence[] = {
    diagnostic_code::missing_label,   diagnostic_code::const_assigned,      diagnostic_code::not_a_procedure,
    diagnostic_code::argument_count,  diagnostic_code::global_loop_variable, diagnostic_code::undeclared,
    diagnostic_code::unused_local,    diagnostic_code::duplicate_procedure, diagnostic_code::missing_include,
    diagnostic_code::include_case,
};
static_assert(std::size(diagnostic_precedence) == std::size(diagnostic_rules), "every code has its place in the order");

std::string_view diagnostic_code_name(diagnostic_code code);
const diagnostic_rule& diagnostic_rule_of(diagnostic_code code);
// The code of that name; nothing for an unknown name.
std::optional<diagnostic_code> diagnostic_code_named(std::string_view name);
// "error", "warning", "note" or "hint"; "off" for off, "error or note" for by_option_explicit.
std::string_view severity_name(diagnostic_severity severity);

// The severity of every code, indexed by the code.
using diagnostic_severities = std::array<diagnostic_severity, std::size(diagnostic_rules)>;
diagnostic_severities default_severities();

// A place that explains a diagnostic, with what it is.
struct related_place {
    word_position at;
    text message;
};

struct diagnostic {
    diagnostic_code code;
    diagnostic_severity severity;
    // The word, in the model's lines and columns; for a missing include the
    // whole directive line.
    word_position at;
    text message;
    // The symbol it is about; none for a missing include or an include's letter case.
    std::optional<std::uint32_t> symbol;
    // The places that explain it, in source order: the first definition of
    // a procedure defined again, the other uses of an undeclared name.
    std::vector<related_place> related = {};
    // For a note about an #INCLUDE line that its file's lines stand in place
    // of (the model holds no line of it): the directive's file and line, and
    // `at` the expanded line where it stood, its whole length; file -1 for
    // every other diagnostic.
    line_origin directive{-1, 0};
};

// The diagnostics of a program, those of severity off left out, in source
// order. `lines` are the model's source lines; `includes` the program's
// expansion, null for a single file.
//
// An undeclared name is told once per scope, at its first use, with its
// other uses related. A word of the newer versions' lists used as the
// dialect's own (dialect_checks.h) is no name, unless the program defines
// a procedure or declares a name of its spelling. Of the diagnostics that
// would stand on one word only the first of diagnostic_precedence does, and
// a line's zarnetplus-ignore comment (suppressions.h) silences those of its
// codes that stand there.
std::vector<diagnostic> program_diagnostics(const xref_model& model, const symbol_table& symbols,
                                            std::span<const text_view> lines, const expanded_program* includes,
                                            const diagnostic_severities& severities);
// The same from the packed symbols, on `threads` threads.
std::vector<diagnostic> program_diagnostics(const xref_model& model, const packed_symbols& symbols,
                                            std::span<const text_view> lines, const expanded_program* includes,
                                            const diagnostic_severities& severities, int threads);

// Why a symbol cannot be renamed to `new_name`: not a name the scanner counts
// whole, or the name of another symbol the renamed one would be confused
// with. Nothing when the rename may go ahead.
struct rename_conflict {
    bool invalid_name;
    std::uint32_t other = 0;  // the symbol that has the name already, when the name is valid
};
std::optional<rename_conflict> find_rename_conflict(const xref_model& model, const symbol_table& symbols,
                                                    std::uint32_t renamed, text_view new_name, const keyword_list& keywords);

}  // namespace zp
