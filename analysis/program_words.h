// The front of the analysis: a source kept in its bytes cut into lines,
// each line classified and cut into words, every word's lower-cased text
// turned into a name id. The work is shared among threads, a run of lines
// each; what the resolver reads afterwards is integers and flags.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/byte_source.h"
#include "analysis/chunked_array.h"
#include "analysis/dialect.h"
#include "analysis/name_table.h"
#include "text/keyword_list.h"

namespace zp {

// A line whose word 1 is a header word (procedure_kinds), with the
// procedure's name.
struct header_line {
    std::uint32_t line;  // from 0
    procedure_kind kind;
    bool counted;  // a name part follows the header word: the census counts it
    text name;
};

// What a word is to the resolver, besides its name id: its role in the
// statement, whether it is the line's label, and whether a Dim statement
// declares it (gathered_word::dim_name).
enum word_flag : std::uint8_t { word_role_bits = 3, label_word = 4, dim_name_word = 8 };
inline statement_role role_of_flags(std::uint8_t flags) { return static_cast<statement_role>(flags & word_role_bits); }

// The words of a run of consecutive lines.
struct word_share {
    std::size_t first_line = 0, end_line = 0;
    std::vector<std::uint32_t> words_end;  // line first_line + k: its words end at words_end[k]
    // Per word, in blocks, so that they grow without a copy or room to spare:
    chunked_array<std::uint32_t> ids;  // name ids
    chunked_array<std::uint8_t> flags;
    chunked_array<std::uint32_t> starts;  // where each word begins in its line, in bytes from 0
    // With positions: the 1-based column of each word in UTF-16 units of its line.
    chunked_array<std::uint32_t> columns;
    std::vector<header_line> headers;  // in line order
    name_table local_names;            // the share's own ids, before they are made the program's
};

// What a name's text is: a keyword or a number literal.
enum name_kind : std::uint8_t { keyword_name = 1, number_name = 2 };

struct program_words {
    std::vector<std::string_view> lines;  // every carriage return removed
    std::vector<std::uint8_t> classes;    // line_class bits of each line
    std::vector<word_share> shares;       // in line order
    name_table names;
    std::vector<std::uint8_t> kinds;      // name id - 1 -> name_kind bits
    std::vector<std::deque<std::string>> line_storage;  // lines that had a carriage return inside them
};

// Source line i is element i - 1: the text before each LF with every CR
// removed. Text after the last LF that is not empty once its CRs are
// removed is one more line. Runs the four steps below in order.
program_words cut_program(const byte_source& source, const keyword_list& keywords, bool positions, int threads);

// The steps of cut_program, each on `threads` threads, for whoever wants to
// see what each costs:
// 1. The lines of the source and their storage, every CR removed.
void cut_lines(std::string_view source, int threads, program_words& out);
// 2. The classes of every line, and the shares' words with each share's own
// name ids (in its local_names). A word "#NAME" stands for NAME
// (name_offset); a #DEFINE line holds only the name it defines, as a
// declared name.
void cut_words(const byte_source& source, const keyword_list& keywords, bool positions, int threads, program_words& out);
// 3. The shares' names merged into the program's table (parted by their
// hash, a part on each thread), and every word given the program's id; the
// shares' own tables are emptied.
void merge_share_names(program_words& out, int threads);
// 4. What each of the program's names is (kinds).
void find_name_kinds(const keyword_list& keywords, int threads, program_words& out);

// The word that begins at `start` of a line.
std::string_view word_at(std::string_view line, std::uint32_t start);

}  // namespace zp
