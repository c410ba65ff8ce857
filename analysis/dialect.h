// The dialect table: every rule of the BASIC dialect that the scanner, the
// passes, the symbols, the syntax colouring, the tags and the diagnostics ask
// about, each stated once. Nothing else in the code base spells out a
// header word or the label rule; of the statement words, only the pieces of
// statement_words.cpp name a few of their own ("let", "for", "then",
// "else" before an assignment, "local" at a statement's start).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "text/keyword_list.h"
#include "text/text.h"

namespace zp {

// ---- Character classes ----------------------------------------------------

namespace character_classes {

constexpr text_view name_start_characters = u"zyxwvutsrqponmlkjihgfedcba_ZYXWVUTSRQPONMLKJIHGFEDCBA";
constexpr text_view type_suffix_characters = u"$&%!";
// Besides the name's first characters and the type suffixes: digits and ".#@".
constexpr text_view other_word_characters = u"9876543210.#@";

constexpr std::array<bool, 128> ascii_set(std::initializer_list<text_view> parts) {
    std::array<bool, 128> table{};
    for (text_view part : parts)
        for (char16_t c : part) table[c] = true;
    return table;
}

inline constexpr std::array<bool, 128> word_characters =
    ascii_set({name_start_characters, type_suffix_characters, other_word_characters});
inline constexpr std::array<bool, 128> name_starts = ascii_set({name_start_characters});
inline constexpr std::array<bool, 128> type_suffixes = ascii_set({type_suffix_characters});

}  // namespace character_classes

// The identifier characters and the type-suffix characters "$&%!": the
// characters a word is made of; every other character ends a word.
inline bool is_word_character(char16_t c) { return c < 128 && character_classes::word_characters[c]; }
// A letter or an underscore: what a name may begin with.
inline bool is_name_start(char16_t c) { return c < 128 && character_classes::name_starts[c]; }
// "$", "%", "&" and "!": the type suffixes that may only end a name.
inline bool is_type_suffix(char16_t c) { return c < 128 && character_classes::type_suffixes[c]; }
// A space or a tab: what stands between the words of a statement.
inline bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

// ---- Procedure kinds and header words --------------------------------------

enum class procedure_kind : std::uint8_t { sub, function, cfunction, csub, definefont };

// One kind of block: its header word (lower-cased, also the kind's name),
// what the tags call a list of them, and whether its header opens a scope of
// its own (a definefont block belongs to the scope around it).
struct procedure_kind_entry {
    procedure_kind kind;
    text_view word;
    text_view description;
    bool opens_scope;
};
inline constexpr procedure_kind_entry procedure_kinds[] = {
    {procedure_kind::sub, u"sub", u"subroutines", true},
    {procedure_kind::function, u"function", u"functions", true},
    {procedure_kind::cfunction, u"cfunction", u"cfunctions", true},
    {procedure_kind::csub, u"csub", u"csubs", true},
    {procedure_kind::definefont, u"definefont", u"fonts", false},
};
const procedure_kind_entry& kind_entry(procedure_kind kind);
// "sub", "function", "cfunction", "csub" and "definefont".
text_view procedure_kind_name(procedure_kind kind);

// The words of a line are its trimmed text cut at single spaces.
// The kind whose header word is word 1 of the line; null for any other line.
// The census counts a header only when a space follows its word.
const procedure_kind_entry* header_kind(text_view line);
// Word 2 of the trimmed header line, cut before its first opening parenthesis.
text procedure_name(text_view line);
// The same rules over a line of bytes that are all ASCII, for a source kept
// in its bytes (a line with other bytes is widened to UTF-16 first, so that
// letter case works as it does for any text).
const procedure_kind_entry* header_kind(std::string_view line);
text procedure_name(std::string_view line);

// ---- Declarations -----------------------------------------------------------

// A line whose word 1 is "dim" or "const": the lines outside the procedures
// that the registration pass scans for global names.
bool is_declaration(text_view line);

// Where a word stands in the statements of its line: in a declaration
// statement (from a declaration word to a colon outside brackets, or the
// line's end) it is a declared name at bracket depth 0 before any "=", and a
// value word otherwise (an initial value, an array bound, an argument).
enum class statement_role : std::uint8_t { ordinary, declaration_word, declared_name, value_word };

// The declaration statements of one line, followed word by word and
// separator by separator.
struct statement_tracker {
    bool in_declaration = false;
    bool value = false;  // after an "=" at depth 0, until a "," at depth 0
    int depth = 0;

    // The role of a word just gathered; a declaration word starts a statement.
    statement_role role_of(text_view word);
    statement_role role_of(std::string_view word);
    // A character between words, outside strings and comments.
    void separator(char16_t c);

private:
    statement_role role_of_declaration(bool declaration_word);
};

// ---- Strings and comments ---------------------------------------------------

// A string literal runs from a double quote to the next one (or the line's
// end); a comment from an apostrophe outside strings to the line's end.
inline constexpr char16_t string_quote = u'"';
inline constexpr char16_t comment_mark = u'\'';
// The closing quote of the string literal opened at `open`; npos when the line ends first.
std::size_t closing_quote(text_view line, std::size_t open);

// ---- Statements, labels, directives -----------------------------------------

// True when the word at offset `start` of `line` begins a statement: only
// blanks stand before it, or before those a colon or the word Then or Else.
bool begins_statement(text_view line, std::size_t start);
// The label that line defines: the word its text begins with after leading
// spaces, when a colon follows that word right away; empty otherwise.
text_view label_of_line(text_view line);
std::string_view label_of_line(std::string_view line);
// The word of the directive that names a file to include, lower-cased.
inline constexpr text_view include_directive = u"#include";

// What the passes ask of every line, worked out once: a header of a kind
// that opens a scope ("function", "cfunction", "sub" or "csub"); a block end
// ("end" and a header word as words 1 and 2); a declaration; a line that
// names a file (its trimmed text begins with "#include", in any letter case,
// followed by a blank, a tab, a double quote or nothing).
enum line_class : std::uint8_t { procedure_start_line = 1, block_end_line = 2, declaration_line = 4, include_line = 8 };
std::uint8_t classify_line(text_view line);
std::uint8_t classify_line(std::string_view line);

// ---- Keywords -----------------------------------------------------------------

// The built-in list comes from text/keyword_list.h; keyword files (read by
// files/) add the commands of newer versions of the dialect.
// Adds one word, lower-cased, to the list. A word ending in "*" adds the
// pattern of every word that begins with the text before the "*"; a lone "*"
// would make every word a keyword and is not added (false).
bool add_keyword(keyword_list& keywords, text_view word);
// True when the spaced, lower-cased candidate occurs in the list, or a word
// without spaces begins with an added pattern.
bool is_keyword(const keyword_list& keywords, text_view candidate);
// The same test for a candidate that is already lower-cased.
bool is_lowered_keyword(const keyword_list& keywords, const text& lowered);

// ---- Words --------------------------------------------------------------------

// True for the spaced, lower-cased form of a word that reads as a number:
// one that begins with a digit, or with a full stop and a digit, one with the
// prefix "&h", "&b" or "&o", any other with a non-zero value, and "#"
// followed by a non-zero value or by 0.
bool is_number_literal(text_view spaced_word);

// True when `name` is counted by the scanner as one whole name: a letter or
// underscore, then word characters, at most one type suffix ($ % & !) at
// the end, and neither a keyword nor a number.
bool is_valid_name(text_view name, const keyword_list& keywords);

}  // namespace zp
