// The dialect table: every rule of the BASIC dialect that the scanner, the
// passes, the symbols, the syntax colouring, the tags and the diagnostics ask
// about, each stated once. Nothing else in the code base spells out a
// header word, a declaration word or the label rule. The rules the
// diagnostics judge by, with the word lists of newer
// versions, are the table's too, in dialect_checks.h; the built-in keywords
// in dialect_keywords.h; what the outputs call each kind of name in
// dialect_kinds.h.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "analysis/dialect_keywords.h"
#include "text/keyword_list.h"
#include "text/text.h"

namespace zp {

// ---- Padding ------------------------------------------------------------------

// Older devices and editors pad the files they save to a block size with
// zero characters or with Ctrl-Z, the old end-of-file mark: files read from
// disk leave both out after decoding; in a text an editor sends, Ctrl-Z
// counts as a space, so that positions stay those of the editor.
inline constexpr char16_t end_of_file_mark = u'\x1A';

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
// whether its header opens a scope of its own (a definefont block belongs to
// the scope around it), and whether its body is the dialect's statements (a
// cfunction's or csub's is machine code, a definefont's glyphs). What the
// outputs call each kind stands in dialect_kinds.h.
struct procedure_kind_entry {
    procedure_kind kind;
    text_view word;
    bool opens_scope;
    bool statement_body;
};
inline constexpr procedure_kind_entry procedure_kinds[] = {
    {procedure_kind::sub, u"sub", true, true},
    {procedure_kind::function, u"function", true, true},
    {procedure_kind::cfunction, u"cfunction", true, false},
    {procedure_kind::csub, u"csub", true, false},
    {procedure_kind::definefont, u"definefont", false, false},
};
const procedure_kind_entry& kind_entry(procedure_kind kind);
// "sub", "function", "cfunction", "csub" and "definefont".
text_view procedure_kind_name(procedure_kind kind);
// The word before a header word that ends the block: "End Sub".
inline constexpr text_view block_end_word = u"end";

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
// A line whose word 1 is "dim": inside a Sub or Function (a kind with a
// statement body) the registration pass scans it for global names too, and
// records only what its Dim statements declare, since a Dim makes globals
// wherever it stands (Local, Static and, in a procedure, Const make names
// of the procedure).
bool is_dim_line(text_view line);
// The declaration word of constants: what it declares keeps its value.
inline constexpr text_view constant_word = u"const";
// The declaration word of a procedure's own names, and as a statement is written to declare one.
inline constexpr text_view local_word = u"local";
inline constexpr text_view local_statement_word = u"Local";
// A line whose word 1 is "const": the globals it declares are constants.
bool is_const_line(text_view line);

// Where a word stands in the statements of its line: in a declaration
// statement (from a declaration word to a colon outside brackets, or the
// line's end) it is a declared name at bracket depth 0 before any "=", and a
// value word otherwise (an initial value, an array bound, an argument).
enum class statement_role : std::uint8_t { ordinary, declaration_word, declared_name, value_word };

// The statements of one line, followed word by word and separator by
// separator: the declaration statements, and where a statement begins (for
// the comment word).
struct statement_tracker {
    bool in_declaration = false;
    bool value = false;  // after an "=" at depth 0, until a "," at depth 0
    bool makes_globals = false;  // the declaration statement's word is "dim"
    int depth = 0;
    // The next word begins a statement: at the line's start, after a leading
    // line number, a colon outside brackets, Then or Else.
    bool statement_start = true;
    bool first_word = true;
    int brackets = 0;

    // True when the word just gathered begins a comment: the comment word at
    // a statement's start. The rest of the line is then no statement.
    bool opens_comment(text_view word) const;
    bool opens_comment(std::string_view word) const;
    // The role of a word just gathered; a declaration word starts a statement.
    statement_role role_of(text_view word);
    statement_role role_of(std::string_view word);
    // A character between words, outside strings and comments.
    void separator(char16_t c);

private:
    // `declaration`: 0 for no declaration word, else 1 plus whether it makes globals.
    statement_role role_of_word(int declaration, bool statement_follows);
};

// ---- Strings and comments ---------------------------------------------------

// A string literal runs from a double quote to the next one (or the line's
// end); a comment from an apostrophe outside strings to the line's end, or
// from the comment word "rem" that begins a statement (statement_tracker):
// "x = 1 : REM y" and "If x Then rem q" end in comments, "f(1 : rem b)"
// and "remark = 2" do not.
inline constexpr char16_t string_quote = u'"';
inline constexpr char16_t comment_mark = u'\'';
inline constexpr text_view comment_word = u"rem";
// The closing quote of the string literal opened at `open`; npos when the line ends first.
std::size_t closing_quote(text_view line, std::size_t open);

// ---- Statements, labels, directives -----------------------------------------

// The words after which a statement begins, lower-cased.
inline constexpr text_view statement_words_before[] = {u"then", u"else"};
// The words after which a name is the target of an assignment, as at a
// statement's start: Let, For, and the words after which a statement begins.
inline constexpr text_view assignment_words_before[] = {u"let", u"for", statement_words_before[0], statement_words_before[1]};
// True when the word at offset `start` of `line` begins a statement: only
// blanks stand before it, or before those a colon, the word Then or Else, or
// the line number that begins the line.
bool begins_statement(text_view line, std::size_t start);
// The label that line defines: the word its text begins with after leading
// spaces, when a colon follows that word right away; empty otherwise.
text_view label_of_line(text_view line);
std::string_view label_of_line(std::string_view line);
// The word of the directive that names a file to include, lower-cased.
inline constexpr text_view include_directive = u"#include";
// True for a line that names a file: its trimmed text begins with "#include",
// in any letter case, followed by a blank, a tab, a double quote or nothing.
bool is_include_line(text_view line);
// The directive that defines a constant: #DEFINE "NAME", "VALUE".
inline constexpr text_view define_directive = u"#define";
// True for a line that defines a constant: its trimmed text begins with
// "#define", in any letter case, followed by a blank, a tab, a double quote
// or nothing (the rule of the include line). The main pass does not scan it.
bool is_define_line(text_view line);
// The name a #DEFINE line defines, in the line: its first string's text
// (between its first two double quotes) when that is a name's shape (a
// letter or an underscore, then word characters); empty otherwise. Outside
// the procedures the registration pass records it as a global, unless it
// is a keyword.
text_view defined_name(text_view line);
std::string_view defined_name(std::string_view line);

// What the passes ask of every line, worked out once: a header of a kind
// that opens a scope ("function", "cfunction", "sub" or "csub"); a block end
// ("end" and a header word as words 1 and 2); a declaration; a line that
// names a file (its trimmed text begins with "#include", in any letter case,
// followed by a blank, a tab, a double quote or nothing); a Dim line; a
// #DEFINE line.
enum line_class : std::uint8_t {
    procedure_start_line = 1,
    block_end_line = 2,
    declaration_line = 4,
    include_line = 8,
    dim_line = 16,
    define_line = 32,
};
std::uint8_t classify_line(text_view line);
std::uint8_t classify_line(std::string_view line);

// ---- Keywords -----------------------------------------------------------------

// The built-in list comes from dialect_keywords.h; keyword files (read by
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

// The prefixes of the numbers written in other bases, lower-cased, with the base's name.
struct number_prefix {
    text_view prefix;
    text_view base;
};
inline constexpr number_prefix number_prefixes[] = {{u"&h", u"hex"}, {u"&b", u"binary"}, {u"&o", u"octal"}};
// True for the spaced, lower-cased form of a word that reads as a number:
// one that begins with a digit, or with a full stop and a digit, one with the
// prefix "&h", "&b" or "&o", any other with a non-zero value, and "#"
// followed by a non-zero value or by 0.
bool is_number_literal(text_view spaced_word);

// Where the name in a word the scanner gathered begins: 0 for a word that
// begins with a letter or an underscore; 1 for "#" and such a word ("Print
// #fd, x" and "Close #fd" name fd), unless the whole word is a keyword (as
// #gps is) or a directive word (#include, #define); not_a_name for any other
// word, which is passed over like a number (the "@" of "Print @(10, 20)", a
// lone "$", "#1"). `room` holds the lower-cased word for the keyword test,
// kept by the caller from word to word.
inline constexpr std::size_t not_a_name = static_cast<std::size_t>(-1);
std::size_t name_offset(text_view word, const keyword_list& keywords, text& room);
std::size_t name_offset(std::string_view word, const keyword_list& keywords, text& room);
// True for the lower-cased text of a word that is no name: a number
// literal, or a word that does not begin with a letter or an underscore
// (kept whole by name_offset).
bool is_passed_over(const text& lowered);

// True when `name` is counted by the scanner as one whole name: a letter or
// underscore, then word characters, at most one type suffix ($ % & !) at
// the end, and neither a keyword nor a number.
bool is_valid_name(text_view name, const keyword_list& keywords);

}  // namespace zp
