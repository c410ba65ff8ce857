// The dialect table's rules, one table of cases per rule.

#include <gtest/gtest.h>

#include "analysis/dialect.h"
#include "analysis/line_scanner.h"
#include "analysis_fixture.h"

namespace zp {
namespace {

// Pins the dialect's line rules with tables of inputs and expected answers: which characters form
// words and names, what kind a line is, what part each word of a line plays, and what counts as a
// keyword or a number. The line tests work on raw text, while the word tests run gather_words over
// a whole line. roles_of and dim_names_of turn the gathered words into one letter per word, so a
// single string comparison covers a full line. Tests that add keywords build their own list and
// leave the one from test_keywords unchanged.
TEST(CharacterClasses, WordNameStartSuffixAndBlank) {
    struct { char16_t c; bool word, name_start, suffix, blank; } cases[] = {
        {u'a', true, true, false, false},  {u'Z', true, true, false, false},  {u'_', true, true, false, false},
        {u'7', true, false, false, false}, {u'.', true, false, false, false}, {u'#', true, false, false, false},
        {u'@', true, false, false, false}, {u'$', true, false, true, false},  {u'%', true, false, true, false},
        {u'&', true, false, true, false},  {u'!', true, false, true, false},  {u' ', false, false, false, true},
        {u'\t', false, false, false, true}, {u'(', false, false, false, false}, {u':', false, false, false, false},
        {u'\u00e9', false, false, false, false}, {u'"', false, false, false, false},
    };
    for (const auto& c : cases) {
        // Four checks share a row, so the trace names its character by code; a failure on the full
        // stop shows 46.
        SCOPED_TRACE(int(c.c));
        EXPECT_EQ(is_word_character(c.c), c.word);
        EXPECT_EQ(is_name_start(c.c), c.name_start);
        EXPECT_EQ(is_type_suffix(c.c), c.suffix);
        EXPECT_EQ(is_blank(c.c), c.blank);
    }
}

// A type suffix may only close a name: "s$" is valid and "a$b" is not, although "a@b" passes.
// Keywords are refused in any letter case, and a character outside the word set, such as an
// accented letter or an apostrophe, spoils the name wherever it stands.
TEST(CharacterClasses, ValidNames) {
    struct { const char16_t* name; bool valid; } cases[] = {
        {u"count", true}, {u"_x", true},     {u"a.b", true},   {u"s$", true},    {u"n%", true},
        {u"f#", true},    {u"", false},      {u"1a", false},   {u"a b", false},  {u"a$b", false},
        {u"print", false}, {u"PRINT", false}, {u"a-b", false}, {u"\u00e9t\u00e9", false},
        {u"&hff", false}, {u"a'", false},    {u".x", false},   {u"a@b", true},
    };
    for (const auto& c : cases) EXPECT_EQ(is_valid_name(c.name, test_keywords()), c.valid) << narrow(c.name);
}

// Where a gathered word's name begins: "#NAME" names NAME unless the whole
// word is a keyword or a directive; a word that begins otherwise is no name.
TEST(CharacterClasses, NamesBeginWithALetterOrAnUnderscore) {
    // The keyword and directive test takes the whole word, so "#include" is no name while the
    // longer "#includes" gives offset 1, the place of its "i". After a "#" the next character must
    // itself be able to start a name, which rules out "#1" and "##x".
    struct { const char16_t* word; std::size_t offset; } cases[] = {
        {u"count", 0},          {u"_x", 0},             {u"#fd", 1},           {u"#_a1", 1},
        {u"#includes", 1},      {u"#Fd$", 1},           {u"#gps", not_a_name}, {u"#GPS", not_a_name},
        {u"#include", not_a_name}, {u"#DEFINE", not_a_name}, {u"#1", not_a_name}, {u"#", not_a_name},
        {u"##x", not_a_name},   {u"@", not_a_name},     {u"@x", not_a_name},   {u"$", not_a_name},
        {u"!", not_a_name},     {u".", not_a_name},     {u".x", not_a_name},   {u"&x", not_a_name},
    };
    // The same text goes into every call without being cleared, so an answer must not depend on
    // what an earlier call left in it.
    text room;
    for (const auto& c : cases) {
        EXPECT_EQ(name_offset(text_view(c.word), test_keywords(), room), c.offset) << narrow(c.word);
        // The byte overload must find the same offset; these words are plain ASCII, so positions
        // agree in both forms. The temporary string lives until the comparison is done, and the
        // returned offset keeps no view into it.
        EXPECT_EQ(name_offset(std::string_view(narrow(c.word)), test_keywords(), room), c.offset) << narrow(c.word);
    }
    // With test_keywords "#fd" named fd at offset 1. Adding it to a separate list turns "#FD" into
    // a keyword, which also shows that letter case is ignored.
    keyword_list added = build_keyword_list();
    add_keyword(added, u"#fd");
    EXPECT_EQ(name_offset(text_view(u"#FD"), added, room), not_a_name) << "a keyword with its #";
    struct { const char16_t* lowered; bool passed_over; } kinds[] = {
        {u"x", false}, {u"_", false}, {u"@", true}, {u"#1", true}, {u"#gps", true}, {u".x", true}, {u"12", true}, {u"", true},
    };
    for (const auto& c : kinds) EXPECT_EQ(is_passed_over(c.lowered), c.passed_over) << narrow(c.lowered);
}

// Leading spaces are skipped but a leading tab is not, so "\tsub x" is no header. The first word
// must end at a space or at the line's end, which is why "sub(" and "subx" fail. Block ends need
// exactly one space between their two words: "end  sub" is refused, while extra spaces after "end
// function" do no harm.
TEST(HeaderAndDeclarationLines, WordsOfTheTrimmedLowerCasedLine) {
    struct { text line; bool start, end, declaration; } cases[] = {
        {u"  Sub Foo(a)", true, false, false},   {u"subx", false, false, false},
        {u"sub(", false, false, false},          {u"function(x)", false, false, false},
        {u"CSub cs", true, false, false},        {u"cfunction f", true, false, false},
        {u"End Sub", false, true, false},        {u"end definefont", false, true, false},
        {u"end function  x", false, true, false}, {u"end  sub", false, false, false},
        {u"end", false, false, false},           {u"endsub", false, false, false},
        {u"end if", false, false, false},        {u"DIM a(10)", false, false, true},
        {u"Const x = 1", false, false, true},    {u"dim", false, false, true},
        {u"local y", false, false, false},       {u"dimension", false, false, false},
        {u"\tsub x", false, false, false},       {u"definefont #8", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.line));
        // classify_line returns flags, so each one is masked out and compared with zero instead of
        // comparing the whole value.
        EXPECT_EQ((classify_line(c.line) & procedure_start_line) != 0, c.start);
        EXPECT_EQ((classify_line(c.line) & block_end_line) != 0, c.end);
        EXPECT_EQ(is_declaration(c.line), c.declaration);
    }
}

// Word 1 "dim": the lines the registration scans for globals inside a Sub
// or Function, whose bodies are statements (not a CSub's or CFunction's).
TEST(HeaderAndDeclarationLines, DimLinesAndStatementBodies) {
    // Only the line's first word counts here: "Local j : Dim q" is no Dim line, although
    // gather_words still marks q as declared by a Dim. Code that relies on the line flag alone
    // does not see such a later Dim.
    struct { text line; bool dim; } cases[] = {
        {u"  Dim UY(63)", true}, {u"DIM", true},       {u"Const x = 1", false}, {u"Local j : Dim q", false},
        {u"dimension = 1", false}, {u"\tDim x", false}, {u"x = 1 : Dim q", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_dim_line(c.line), c.dim) << narrow(c.line);
        // The direct function and the classify_line flag answer the same question and must stay in
        // step.
        EXPECT_EQ((classify_line(c.line) & dim_line) != 0, c.dim) << narrow(c.line);
    }
    EXPECT_TRUE(kind_entry(procedure_kind::sub).statement_body);
    EXPECT_TRUE(kind_entry(procedure_kind::function).statement_body);
    EXPECT_FALSE(kind_entry(procedure_kind::csub).statement_body);
    EXPECT_FALSE(kind_entry(procedure_kind::cfunction).statement_body);
}

// Word 1 "const": the globals of the line are constants (the outline says so).
TEST(HeaderAndDeclarationLines, ConstLines) {
    struct { text line; bool constant; } cases[] = {
        {u"  CONST x = 1", true}, {u"Const", true}, {u"constant = 1", false}, {u"Dim c : Const x = 1", false}, {u"\tConst x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_const_line(c.line), c.constant) << narrow(c.line);
}

// The name is the second word when the line is split at single spaces, cut at an opening bracket,
// with its letter case kept. In "sub  Foo" the doubled space leaves that second word empty, so the
// result is empty too.
TEST(HeaderAndDeclarationLines, ProcedureName) {
    EXPECT_EQ(procedure_name(u"Sub Foo(a, b)"), u"Foo");
    EXPECT_EQ(procedure_name(u"Function f$(x)"), u"f$");
    EXPECT_EQ(procedure_name(u"sub foo (x)"), u"foo");
    EXPECT_EQ(procedure_name(u"sub  Foo"), u"");
    EXPECT_EQ(procedure_name(u"   sub Bar"), u"Bar");
}

TEST(HeaderAndDeclarationLines, HeaderKinds) {
    // The census counts a header only when a space follows its word (Census tests).
    struct { text line; int kind; } cases[] = {
        {u"Sub Foo", int(procedure_kind::sub)},        {u"sub", int(procedure_kind::sub)},
        {u"  FUNCTION f(x)", int(procedure_kind::function)}, {u"DefineFont #8", int(procedure_kind::definefont)},
        {u"csub c", int(procedure_kind::csub)},        {u"CFunction cf", int(procedure_kind::cfunction)},
        {u"subroutine x", -1},                          {u"Dim x", -1},
        {u"", -1},                                      {u"end sub", -1},
    };
    for (const auto& c : cases) {
        // A null entry means the line is no header, which the table writes as -1. DefineFont has
        // an entry although classify_line sets no start flag for "definefont #8", and it opens no
        // scope, so the two answers are not interchangeable.
        const procedure_kind_entry* kind = header_kind(c.line);
        EXPECT_EQ(kind ? int(kind->kind) : -1, c.kind) << narrow(c.line);
    }
    EXPECT_EQ(procedure_kind_name(procedure_kind::cfunction), u"cfunction");
    EXPECT_FALSE(kind_entry(procedure_kind::definefont).opens_scope);
}

// The role of every word of a line: o ordinary, D declaration word, n
// declared name, v value word.
std::string roles_of(text_view line) {
    std::vector<gathered_word> words;
    gather_words(text(line) + u' ', words);
    std::string out;
    // The role's numeric value picks the letter, so this string must follow the order of the enum:
    // ordinary 0, declaration word 1, declared name 2, value 3.
    for (const gathered_word& w : words) out += "oDnv"[int(w.role)];
    return out;
}

TEST(DeclarationStatements, RolesOfTheWords) {
    // In the first row Local gives D and c gives n, LIMIT is v because it stands in brackets, and
    // the comma outside brackets returns to names, so d is n. After the equals sign c, 2 and e are
    // all v. A comma inside brackets does not return to names, as Max(1, 2) shows.
    struct { text line; std::string roles; } cases[] = {
        {u"Local c(LIMIT), d = c(2) + e", "Dnvnvvv"},
        {u"Local k: total = k", "Dnoo"},
        {u"Static s = n : Local u", "DnvDn"},
        {u"Local p = Foo(1), q", "Dnvvn"},
        {u"Dim r As Integer = 0.0, t = .5", "Dnnnvnv"},
        {u"Dim a(Max(1, 2)), b", "Dnvvvn"},
        {u"Dim a(x = 1) As Integer", "Dnvvnn"},
        {u"If x Then Dim y Else z", "oooDnnn"},
        {u"Print \"Dim\" ; w", "oo"},
        {u"CONST A = 1 : B = 2", "Dnvoo"},
        {u"Dim x = (1)) , y", "Dnvn"},
        {u"dimension = 2", "oo"},
        {u"Dim x ' Dim y", "Dn"},
    };
    // Some rows fix less obvious outcomes. As and its type count as n, an equals sign inside
    // brackets has no effect after they close, and a surplus closing bracket does not stop the
    // next comma from starting a name. A colon ends the declaration but Else does not, so z in
    // "Dim y Else z" is still n.
    for (const auto& c : cases) EXPECT_EQ(roles_of(c.line), c.roles) << narrow(c.line);
}

// "d" for a word that a Dim statement declares, "-" for any other.
std::string dim_names_of(text_view line) {
    std::vector<gathered_word> words;
    gather_words(text(line) + u' ', words);
    std::string out;
    for (const gathered_word& w : words) out += w.dim_name ? 'd' : '-';
    return out;
}

// The mark follows the statement, not the line: in "Dim a : Local b : Const c = 1" only a has it.
// Sizes and initial values stay unmarked, but As and String are marked like the name before them,
// so the mark alone does not prove that a word is a variable.
TEST(DeclarationStatements, NamesThatADimDeclares) {
    struct { text line; std::string names; } cases[] = {
        {u"Dim UY(63), w = k", "-d-d-"},
        {u"Local j : Dim q", "---d"},
        {u"Dim a : Local b : Const c = 1", "-d-----"},
        {u"If x Then Dim y Else z", "----ddd"},
        {u"top: DIM s$(2) As String", "--d-dd"},
    };
    for (const auto& c : cases) EXPECT_EQ(dim_names_of(c.line), c.names) << narrow(c.line);
}

// The words and where the comment begins (-1: none): an apostrophe, or the
// comment word at a statement's start.
TEST(Comments, TheMarkAndTheCommentWord) {
    // The comment word counts only where a statement begins. In "x = 1 : REM y z" it follows the
    // colon, so the comment starts at offset 8. A leading line number may precede it, but the 10
    // in "x = 10 rem" is no line number, and a colon inside open brackets or a string begins no
    // statement.
    struct { text line; std::string words; int comment; } cases[] = {
        {u"x = 1 ' y", "x 1", 6},
        {u"x = 1 : REM y z", "x 1", 8},
        {u"If x Then rem q", "If x Then", 10},
        {u"If x Then y Else Rem q", "If x Then y Else", 17},
        {u"rem x", "", 0},
        {u"   Rem", "", 3},
        {u"10 REM x", "10", 3},
        {u"top: rem x", "top", 5},
        {u"x = 1:rem", "x 1", 6},
        {u"x = f(1 : rem b)", "x f 1 rem b", -1},
        {u"remark = 2", "remark 2", -1},
        {u"Print rem", "Print rem", -1},
        {u"x = 10 rem", "x 10 rem", -1},
        {u"Print \"a: rem\"; b", "Print b", -1},
        {u"Print \"a\": rem b", "Print", 11},
        {u"\trem x", "", 1},
        {u"x = 1 : rem'y", "x 1", 8},
    };
    for (const auto& c : cases) {
        std::vector<gathered_word> words;
        const std::size_t comment = gather_words(c.line, words);
        std::string shown;
        for (const gathered_word& w : words) shown += (shown.empty() ? "" : " ") + narrow(c.line.substr(w.start, w.length));
        EXPECT_EQ(shown, c.words) << narrow(c.line);
        // npos is the largest value of its unsigned type, so it is mapped to -1 before it meets
        // the table's int.
        EXPECT_EQ(comment == text_view::npos ? -1 : int(comment), c.comment) << narrow(c.line);
        // This call writes into the same vector, so it comes after shown has been built from the
        // first result.
        EXPECT_EQ(gather_words(std::string_view(narrow(c.line)), words), comment) << narrow(c.line);
    }
}

TEST(Statements, WhereAStatementBegins) {
    // The offset points at the word itself, and may equal the line's length: "If a Then" is nine
    // characters long, and 9 still begins a statement. Then must be a whole word, so "aThen" does
    // not open one. A number is passed over only at the line's start, which makes x in "a = 1: 20
    // x" no beginning.
    struct { text line; std::size_t start; bool begins; } cases[] = {
        {u"x = 1", 0, true},           {u"   x = 1", 3, true},        {u"\tx = 1", 1, true},
        {u"a = 1: x = 2", 7, true},    {u"a = 1:x = 2", 6, true},     {u"If a Then x = 1", 10, true},
        {u"If a Else x = 1", 10, true}, {u"If a THEN\tx", 10, true},   {u"Print x", 6, false},
        {u"y = x", 4, false},           {u"aThen x", 6, false},        {u"Then x", 5, true},
        {u"If a Then", 9, true},
        // After a leading line number; not after a number elsewhere.
        {u"20 Inc c", 3, true},         {u"  20\tx", 5, true},        {u"Print 20 x", 9, false},
        {u"a = 1: 20 x", 10, false},
    };
    for (const auto& c : cases) EXPECT_EQ(begins_statement(c.line, c.start), c.begins) << narrow(c.line);
}

// The colon must touch the word, so "top :" is no label. Leading spaces are allowed but a tab is
// not, unlike begins_statement, which accepts a tab before the first word.
TEST(Labels, TheWordThatBeginsTheLineBeforeAColon) {
    struct { text line; text label; } cases[] = {
        {u"top:", u"top"},     {u"  top: x = 1", u"top"}, {u"Top:GoTo top", u"Top"}, {u"a.b:", u"a.b"},
        {u"top :", u""},       {u"top", u""},             {u":x", u""},              {u"x = 1: y:", u""},
        {u"\ttop:", u""},      {u"", u""},                {u"\"s\": x", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(label_of_line(c.line), c.label) << narrow(c.line);
}

TEST(Directives, IncludeLines) {
    struct { text line; bool include; } cases[] = {
        {u"#include \"a.inc\"", true}, {u"  #INCLUDE \"a\"", true}, {u"#Include\t\"a\"", true},
        {u"#include\"a\"", true},       {u"#include", true},         {u"#includes = 1", false},
        {u"x #include \"a\"", false},   {u"#includ", false},         {u"\t#include \"a\"", false},
    };
    // Full equality, not a mask: an include line must carry no other flag.
    for (const auto& c : cases) EXPECT_EQ(classify_line(c.line) == include_line, c.include) << narrow(c.line);
}

// A #DEFINE line is a directive; its first string names a global when it
// has a name's shape.
TEST(Directives, DefineLinesAndTheNameTheyDefine) {
    // The two answers are independent. In "x #define \"y\"" the line is no directive, yet
    // defined_name still returns y from the first string, so a caller has to test is_define_line
    // as well. An unclosed string or one without a name's shape gives an empty name on a line that
    // remains a directive.
    struct { text line; bool define; text name; } cases[] = {
        {u"#DEFINE \"SIZE\", \"200\"", true, u"SIZE"}, {u"  #define\t\"_a1\"", true, u"_a1"},
        {u"#Define\"x$\"", true, u"x$"},                  {u"#define", true, u""},
        {u"#define \"A B\", \"1\"", true, u""},           {u"#define \"1x\"", true, u""},
        {u"#define \"\", \"x\"", true, u""},              {u"#define \"open", true, u""},
        {u"#defined = 1", false, u""},                      {u"\t#define \"x\"", false, u"x"},
        {u"x #define \"y\"", false, u"y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.line));
        EXPECT_EQ(is_define_line(c.line), c.define);
        EXPECT_EQ(classify_line(c.line) == define_line, c.define);
        EXPECT_EQ(defined_name(text_view(c.line)), c.name);
        EXPECT_EQ(defined_name(std::string_view(narrow(c.line))), narrow(c.name));
    }
}

TEST(Keywords, TheBuiltInList) {
    keyword_list list = build_keyword_list();
    // Words are matched with the spaces around them, so "as asc" passes because the two entries
    // stand next to each other, one space apart. "xor #gps" fails, as four spaces separate that
    // pair in the joined text. The empty candidate counts as a keyword, so callers must handle it
    // themselves if that matters.
    struct { text candidate; bool keyword; } cases[] = {
        {u"Dim", true},        {u"DIM", true},         {u"dim", true},      {u"dimension", false},
        {u"mm.device$", true}, {u"mm.device$x", false}, {u"int", true},     {u"in", false},
        {u"integ", false},     {u"mm.ver", true},      {u"abs(", true},     {u"abs", true},
        {u"as asc", true},     {u"", true},            {u"xor #gps", false}, {u"#gps", true},
        {u"yellow", true},     {u"start", true},       {u"us", true},        {u"total", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_keyword(list, c.candidate), c.keyword) << std::string(c.candidate.begin(), c.candidate.end());
}

TEST(Keywords, AddedWordsAndPatterns) {
    keyword_list list = build_keyword_list();
    EXPECT_TRUE(add_keyword(list, u"INC"));
    EXPECT_TRUE(add_keyword(list, u"Mm.*"));
    // Adding a known pattern again reports success but stores nothing new: both spellings are
    // lowered to "mm." and the list of prefixes keeps one entry.
    EXPECT_TRUE(add_keyword(list, u"mm.*"));
    EXPECT_FALSE(add_keyword(list, u"*")) << "a lone * would make every word a keyword";
    EXPECT_FALSE(add_keyword(list, u""));
    EXPECT_EQ(list.prefixes, std::vector<text>{u"mm."});
    // A prefix matches from the word's first character and may be the whole word: "mm." passes,
    // "mm" is too short and "xmm.info" starts differently. A plain added word must match in full,
    // so "incx" fails.
    struct { text candidate; bool keyword; } cases[] = {
        {u"inc", true},      {u"Inc", true},        {u"incx", false},     {u"MM.INFO$", true}, {u"mm.", true},
        {u"mm", false},      {u"xmm.info", false},  {u"dim", true},       {u"total", false},   {u"inc x", false},
        {u"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_keyword(list, c.candidate), c.keyword) << std::string(c.candidate.begin(), c.candidate.end());
    EXPECT_FALSE(is_keyword(build_keyword_list(), u"inc")) << "the built-in list stays as it is";
}

TEST(NumberWords, WhatReadsAsANumber) {
    // A leading digit is enough, whatever follows, so "7abc" reads as a number. A full stop needs
    // a digit after it. "&o" passes with no digits at all, and "#0" is accepted while "#00" is
    // not.
    struct { text word; bool number; } cases[] = {
        {u"0", true},    {u"00", true},  {u"0.0", true},   {u"0e7", true}, {u"0abc", true}, {u"7abc", true},
        {u".5", true},   {u".0", true},  {u"&o17", true},  {u"&o", true},  {u"&hff", true}, {u"&b101", true},
        {u"#1", true},   {u"#0", true},  {u"1e3", true},   {u".", false},  {u".x", false},  {u"#00", false},
        {u"#", false},   {u"nan", false}, {u"x1", false},  {u"&x", false},
    };
    // The word is handed over with a space on each side, so the answers hold for that padded form.
    for (const auto& c : cases) EXPECT_EQ(is_number_literal(u" " + c.word + u" "), c.number) << narrow(c.word);
}

}  // namespace
}  // namespace zp
