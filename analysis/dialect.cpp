// The dialect's rules.

#include "analysis/dialect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

namespace zp {

namespace {

// A declaration word; whether a line it begins is scanned for global names
// by the registration pass; and whether the names it declares are globals
// wherever it stands.
struct declaration_entry {
    // Lower-cased, because lowers_to is given it as the lower-cased side, and beginning with an
    // ASCII letter, because the tables of first letters below have 128 places and are indexed by
    // word[0].
    text_view word;
    bool declares_globals;
    bool makes_globals;
};
// Local and Static begin a declaration statement for statement_tracker, but a line that begins
// with one gets no declaration_line from classify_line. An entry that makes globals must declare
// them too, since line_classes asks for a Dim line only among the declarations.
constexpr declaration_entry declaration_words[] = {
    {u"dim", true, true}, {local_word, false, false}, {constant_word, true, false}, {u"static", false, false}};

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Word k of the trimmed line at single spaces, as a view; empty beyond the last word.
template <class View>
View word_of(View line, int k) {
    // Each single space is a cut, so two spaces in a row leave an empty word between them: word 2
    // of "end  sub" is empty, and the line ends no block. A tab cuts nothing.
    View rest = trimmed_view(line);
    for (int i = 1; i < k; ++i) {
        std::size_t space = rest.find(' ');
        if (space == View::npos) return View();
        rest.remove_prefix(space + 1);
    }
    return rest.substr(0, rest.find(' '));
}

template <class View>
const procedure_kind_entry* kind_of_word(View word) {
    for (const procedure_kind_entry& entry : procedure_kinds)
        if (lowers_to(word, entry.word)) return &entry;
    return nullptr;
}

// The lower-cased first letters of every word that a line predicate looks
// for as word 1: the header words, "end" and the declaration words.
constexpr std::array<bool, 128> line_word_starts = [] {
    std::array<bool, 128> table{};
    for (const procedure_kind_entry& entry : procedure_kinds) table[entry.word[0]] = true;
    // Local is left out because no line predicate looks for it: a line that begins with it is
    // dismissed by its first letter.
    for (const declaration_entry& entry : declaration_words)
        if (entry.declares_globals) table[entry.word[0]] = true;
    table[block_end_word[0]] = true;
    return table;
}();

template <class Unit>
bool may_begin_line_word(Unit c) {
    // The conversion through the unsigned type keeps a byte above 127 from being sign-extended
    // where char is signed. The range test comes after the lowering, since the lowered character
    // is what indexes the table of 128.
    const char16_t lowered = lower_character(static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(c)));
    return lowered < 128 && line_word_starts[lowered];
}

bool reads_as_nonzero(text_view t) {
    float value = float_value(t);
    // A NaN compares unequal to zero, so without the second test a word that reads as NaN would
    // count as a number.
    return value != 0.0f && !std::isnan(value);
}

}  // namespace


// Indexes the table by the enumerator's value, so procedure_kinds must keep the order of the
// procedure_kind enumeration.
const procedure_kind_entry& kind_entry(procedure_kind kind) { return procedure_kinds[static_cast<std::size_t>(kind)]; }
text_view procedure_kind_name(procedure_kind kind) { return kind_entry(kind).word; }

namespace {

template <class View>
const procedure_kind_entry* header_kind_of(View line) {
    const View trimmed = trimmed_view(line);
    // The first letter is tested before any word is cut, which spares that work on lines that
    // cannot be headers. "subtotal = 1" passes this test, but its word 1 is not "sub", so
    // kind_of_word still gives null.
    if (trimmed.empty() || !may_begin_line_word(trimmed[0])) return nullptr;
    return kind_of_word(word_of(trimmed, 1));
}

template <class View>
bool starts_procedure(View line) {
    const procedure_kind_entry* kind = header_kind_of(line);
    return kind != nullptr && kind->opens_scope;
}

template <class View>
bool ends_block(View line) {
    // Any header word counts here, also one that opens no scope: "End DefineFont" is a block end
    // although its header line is no procedure start. Whoever pairs the two classes must allow for
    // that. "End If" and a lone "End" are no block ends.
    return lowers_to(word_of(line, 1), block_end_word) && kind_of_word(word_of(line, 2)) != nullptr;
}

template <class View>
text name_of_procedure(View line) {
    // For "Sub Draw(x, y)" word 2 is "Draw(x," and the cut leaves "Draw". Letter case and a type
    // suffix stay as written; a header with no second word gives an empty name.
    const View name = word_of(line, 2);
    const View cut = name.substr(0, name.find('('));
    return text(cut.begin(), cut.end());
}

template <class View>
bool declares_globals(View line) {
    const View first = word_of(line, 1);
    for (const declaration_entry& entry : declaration_words)
        if (entry.declares_globals && lowers_to(first, entry.word)) return true;
    return false;
}

// The lower-cased first letters of the declaration words: most words are
// told apart by their first letter alone.
constexpr std::array<bool, 128> declaration_word_starts = [] {
    std::array<bool, 128> table{};
    for (const declaration_entry& entry : declaration_words) table[entry.word[0]] = true;
    return table;
}();

template <class View>
char16_t lowered_first(View word) {
    // Reads word[0], so the word must not be empty; declaration_of tests that first.
    return lower_character(static_cast<char16_t>(static_cast<std::make_unsigned_t<typename View::value_type>>(word[0])));
}

// 0 for a word that is no declaration word; 1 for one; 2 for one that makes globals.
template <class View>
int declaration_of(View word) {
    if (word.empty()) return 0;
    const char16_t first = lowered_first(word);
    if (first >= 128 || !declaration_word_starts[first]) return 0;
    for (const declaration_entry& entry : declaration_words)
        if (lowers_to(word, entry.word)) return entry.makes_globals ? 2 : 1;
    return 0;
}

// True when a statement begins after the word: Then or Else, or a line
// number that is the line's first word.
template <class View>
bool statement_follows(View word, bool first_word) {
    // all_of is true of an empty range, so an empty first word would count as a line number too.
    // Only digits pass: "10" does, "10.5" does not.
    if (first_word && std::all_of(word.begin(), word.end(), [](auto c) { return is_digit(static_cast<char16_t>(c)); })) return true;
    // Then and Else both have four letters, so the length alone dismisses other words; a word of
    // another length added to statement_words_before would never be found here.
    if (word.size() != 4) return false;
    for (text_view statement_word : statement_words_before)
        if (lowers_to(word, statement_word)) return true;
    return false;
}

template <class View>
bool declares_dim_globals(View line) {
    const View first = word_of(line, 1);
    for (const declaration_entry& entry : declaration_words)
        if (entry.makes_globals && lowers_to(first, entry.word)) return true;
    return false;
}

template <class View>
bool begins_directive(View line, text_view directive) {
    const View trimmed = trimmed_view(line);
    // substr stops at the line's end, so a line shorter than the directive just fails the
    // comparison. The character after it is tested below, so that "#included" is no directive
    // while #include"file" is one.
    if (!lowers_to(trimmed.substr(0, directive.size()), directive)) return false;
    if (trimmed.size() == directive.size()) return true;
    const auto next = trimmed[directive.size()];
    return next == ' ' || next == '\t' || next == '"';
}

template <class View>
View name_defined(View line) {
    // Does not look at the directive word itself, so the caller must know that this is a #DEFINE
    // line. The result is a view into the line and lasts only as long as the line's text.
    const std::size_t open = line.find(static_cast<typename View::value_type>(string_quote));
    if (open == View::npos) return {};
    const std::size_t close = line.find(static_cast<typename View::value_type>(string_quote), open + 1);
    if (close == View::npos) return {};
    const View name = line.substr(open + 1, close - open - 1);
    using unit = std::make_unsigned_t<typename View::value_type>;
    if (name.empty() || !is_name_start(static_cast<unit>(name[0]))) return {};
    for (auto c : name)
        if (!is_word_character(static_cast<unit>(c))) return {};
    return name;
}

template <class View>
std::size_t offset_of_name(View word, const keyword_list& keywords, text& room) {
    using unit = std::make_unsigned_t<typename View::value_type>;
    if (word.empty()) return not_a_name;
    // No keyword test is made for a word that begins like a name: "print" gives 0 as well, and the
    // caller must look it up. `room` is then left untouched; it is filled only for "#" words that
    // get as far as the lookup.
    if (is_name_start(static_cast<unit>(word[0]))) return 0;
    if (word[0] != '#' || word.size() < 2 || !is_name_start(static_cast<unit>(word[1]))) return not_a_name;
    if (lowers_to(word, include_directive) || lowers_to(word, define_directive)) return not_a_name;
    room.clear();
    for (auto c : word) room.push_back(lower_character(static_cast<unit>(c)));
    return is_lowered_keyword(keywords, room) ? not_a_name : 1;
}

template <class View>
View label_of(View line) {
    // Only spaces are skipped: after a leading tab no word is gathered and the line has no label.
    // "again: x = 1" gives "again"; "again : x = 1" gives nothing, since the colon must touch the
    // word.
    const std::size_t start = line.find_first_not_of(' ');
    if (start == View::npos) return {};
    std::size_t end = start;
    while (end < line.size() && is_word_character(static_cast<std::make_unsigned_t<typename View::value_type>>(line[end]))) ++end;
    if (end == start || end == line.size() || line[end] != ':') return {};
    return line.substr(start, end - start);
}

template <class View>
std::uint8_t line_classes(View line) {
    const View trimmed = trimmed_view(line);
    if (trimmed.empty()) return 0;
    // Both directives begin with "#", and no header or declaration word does, so a line with this
    // first character is settled here and gets at most one class.
    if (trimmed[0] == include_directive[0]) {
        if (begins_directive(trimmed, include_directive)) return include_line;
        return begins_directive(trimmed, define_directive) ? define_line : 0;
    }
    // This gate covers all the tests below, so line_word_starts must hold the first letter of
    // every word they look for as word 1; a missing letter would silently leave its lines
    // unclassified.
    if (!may_begin_line_word(trimmed[0])) return 0;
    // The classes are bits that may stand together: "Dim a" gives 4 + 16 = 20, "Const a = 1" gives
    // 4, and "End Sub" gives 2.
    const bool declaration = declares_globals(line);
    return static_cast<std::uint8_t>((starts_procedure(line) ? procedure_start_line : 0) |
                                     (ends_block(line) ? block_end_line : 0) | (declaration ? declaration_line : 0) |
                                     (declaration && declares_dim_globals(line) ? dim_line : 0));
}

}  // namespace

const procedure_kind_entry* header_kind(text_view line) { return header_kind_of(line); }
const procedure_kind_entry* header_kind(std::string_view line) { return header_kind_of(line); }
text procedure_name(text_view line) { return name_of_procedure(line); }
text procedure_name(std::string_view line) { return name_of_procedure(line); }

bool is_declaration(text_view line) { return declares_globals(line); }
bool is_dim_line(text_view line) { return declares_dim_globals(line); }
bool is_const_line(text_view line) { return lowers_to(word_of(line, 1), constant_word); }

// Must be asked before role_of is called for the same word, because role_of overwrites
// statement_start with what holds for the next word.
bool statement_tracker::opens_comment(text_view word) const { return statement_start && lowers_to(word, comment_word); }
bool statement_tracker::opens_comment(std::string_view word) const { return statement_start && lowers_to(word, comment_word); }

statement_role statement_tracker::role_of(text_view word) {
    // statement_follows is worked out as an argument, before role_of_word clears first_word;
    // otherwise a leading line number would never be recognised.
    return role_of_word(declaration_of(word), statement_follows(word, first_word));
}
statement_role statement_tracker::role_of(std::string_view word) {
    return role_of_word(declaration_of(word), statement_follows(word, first_word));
}

statement_role statement_tracker::role_of_word(int declaration, bool statement_follows) {
    first_word = false;
    statement_start = statement_follows;
    // A declaration word starts afresh even inside a declaration still open, as in "Dim a = 1 :
    // Local b". `brackets` is not reset, as it counts over the whole line, while depth counts from
    // the declaration word.
    if (declaration != 0) {
        in_declaration = true;
        value = false;
        makes_globals = declaration == 2;
        depth = 0;
        return statement_role::declaration_word;
    }
    if (!in_declaration) return statement_role::ordinary;
    // In "Dim a(n) = 1, b" the word a is a declared name, n stands at depth 1 and is a value word,
    // 1 follows the "=" and is one too, and the comma at depth 0 makes b a declared name again.
    return depth == 0 && !value ? statement_role::declared_name : statement_role::value_word;
}

void statement_tracker::separator(char16_t c) {
    // A blank changes nothing, so "Then   rem" still opens a comment. A colon inside brackets
    // falls to the second branch and clears the flag like any other character.
    if (c == u':' && brackets == 0) statement_start = true;
    else if (!is_blank(c)) statement_start = false;
    // Both bracket counts stop at zero, so a stray closing parenthesis cannot make them negative
    // and keep a later colon from ending the statement.
    if (c == u'(') ++brackets;
    else if (c == u')') brackets = std::max(brackets - 1, 0);
    if (!in_declaration) return;
    switch (c) {
        case u'(': ++depth; break;
        case u')': depth = std::max(depth - 1, 0); break;
        case u'=': value = value || depth == 0; break;
        // Only a comma at depth 0 ends the initial value: in "Dim a = f(1, 2), b" the first comma
        // leaves `value` set and the second clears it.
        case u',': value = value && depth != 0; break;
        // `value` may stay set after the statement ends; that does no harm, since role_of_word
        // asks in_declaration first and the next declaration word clears it.
        case u':': in_declaration = depth != 0; break;
        default: break;
    }
}

std::size_t closing_quote(text_view line, std::size_t open) { return line.find(string_quote, open + 1); }

bool begins_statement(text_view line, std::size_t start) {
    // A `start` beyond the line's end is taken as the end. From there the search runs backwards
    // over blanks, then over the one word before them, so the line need not be followed from its
    // beginning.
    std::size_t before = std::min(start, line.size());
    while (before > 0 && is_blank(line[before - 1])) --before;
    if (before == 0 || line[before - 1] == u':') return true;
    std::size_t word_start = before;
    while (word_start > 0 && is_word_character(line[word_start - 1])) --word_start;
    const text_view word = line.substr(word_start, before - word_start);
    for (text_view statement_word : statement_words_before)
        if (lowers_to(word, statement_word)) return true;
    // A leading line number: only blanks stand before it.
    if (before == start || word.empty() || word.find_first_not_of(u"0123456789") != text_view::npos) return false;
    while (word_start > 0 && is_blank(line[word_start - 1])) --word_start;
    // In "  10 rem" only blanks stand before the 10, so the walk reaches 0 and the word begins a
    // statement; in "x 10 rem" it stops behind the x, and the word does not.
    return word_start == 0;
}

text_view label_of_line(text_view line) { return label_of(line); }
std::string_view label_of_line(std::string_view line) { return label_of(line); }

bool is_include_line(text_view line) { return begins_directive(line, include_directive); }
bool is_define_line(text_view line) { return begins_directive(line, define_directive); }
text_view defined_name(text_view line) { return name_defined(line); }
std::string_view defined_name(std::string_view line) { return name_defined(line); }
std::uint8_t classify_line(text_view line) { return line_classes(line); }
std::uint8_t classify_line(std::string_view line) { return line_classes(line); }

bool add_keyword(keyword_list& keywords, text_view word) {
    // With the lone "*" turned away here, the prefix cut below is never empty; an empty one would
    // match every word in is_lowered_keyword.
    if (word.empty() || word == u"*") return false;
    text lowered = lower(word);
    if (lowered.back() != u'*') {
        keywords.entries.insert(std::move(lowered));
        return true;
    }
    lowered.pop_back();
    // The prefixes are searched one after another at each lookup, so a pattern given twice is kept
    // once. The result is true all the same: it tells that the word was acceptable, not that it
    // was new.
    if (std::find(keywords.prefixes.begin(), keywords.prefixes.end(), lowered) == keywords.prefixes.end())
        keywords.prefixes.push_back(std::move(lowered));
    return true;
}

bool is_keyword(const keyword_list& keywords, text_view candidate) { return is_lowered_keyword(keywords, lower(candidate)); }

bool is_lowered_keyword(const keyword_list& keywords, const text& lowered) {
    // A candidate without spaces matches exactly when it is one whole entry; an
    // empty one or one with spaces takes the literal search.
    if (!lowered.empty() && lowered.find(u' ') == text::npos)
        return keywords.entries.count(lowered) > 0 ||
               std::any_of(keywords.prefixes.begin(), keywords.prefixes.end(),
                           [&](const text& prefix) { return lowered.starts_with(prefix); });
    // The space on each side keeps the match to whole words: " end s " does not occur in " end sub
    // ".
    return find(keywords.spaced, u" " + lowered + u" ") > 0;
}

bool is_number_literal(text_view spaced_word) {
    const text_view u = trimmed_view(spaced_word);
    // No name begins with a digit, or with a full stop and a digit.
    if (!u.empty() && (is_digit(u[0]) || (u[0] == u'.' && u.size() > 1 && is_digit(u[1])))) return true;
    if (reads_as_nonzero(u)) return true;
    // The prefix alone decides, so "&h0" is a number although the value test above cannot tell a
    // zero from a word with no value.
    for (const number_prefix& prefix : number_prefixes)
        if (u.starts_with(prefix.prefix)) return true;
    if (u.substr(0, 1) == u"#") {
        text_view rest = u.substr(1);
        return reads_as_nonzero(rest) || rest == u"0";
    }
    return false;
}

std::size_t name_offset(text_view word, const keyword_list& keywords, text& room) { return offset_of_name(word, keywords, room); }
std::size_t name_offset(std::string_view word, const keyword_list& keywords, text& room) {
    return offset_of_name(word, keywords, room);
}

// Past the first two tests the word begins with a letter or an underscore, so is_number_literal
// can be true only through its value test.
bool is_passed_over(const text& lowered) { return lowered.empty() || !is_name_start(lowered[0]) || is_number_literal(lowered); }

bool is_valid_name(text_view name, const keyword_list& keywords) {
    if (name.empty() || !is_name_start(name[0])) return false;
    for (std::size_t k = 1; k < name.size(); ++k) {
        const char16_t c = name[k];
        // A type suffix is a word character too, hence the separate test of its place: "a$"
        // passes, while "a$b" fails at k = 1, since 2 is not the length 3.
        if (!is_word_character(c) || (is_type_suffix(c) && k + 1 != name.size())) return false;
    }
    return !is_keyword(keywords, name) && !is_number_literal(u" " + lower(name) + u" ");
}

}  // namespace zp
