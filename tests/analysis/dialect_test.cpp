// The dialect table's rules, one table of cases per rule.

#include <gtest/gtest.h>

#include "analysis/dialect.h"
#include "analysis/line_scanner.h"
#include "analysis_fixture.h"

namespace zp {
namespace {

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
        SCOPED_TRACE(int(c.c));
        EXPECT_EQ(is_word_character(c.c), c.word);
        EXPECT_EQ(is_name_start(c.c), c.name_start);
        EXPECT_EQ(is_type_suffix(c.c), c.suffix);
        EXPECT_EQ(is_blank(c.c), c.blank);
    }
}

TEST(CharacterClasses, ValidNames) {
    struct { const char16_t* name; bool valid; } cases[] = {
        {u"count", true}, {u"_x", true},     {u"a.b", true},   {u"s$", true},    {u"n%", true},
        {u"f#", true},    {u"", false},      {u"1a", false},   {u"a b", false},  {u"a$b", false},
        {u"print", false}, {u"PRINT", false}, {u"a-b", false}, {u"\u00e9t\u00e9", false},
        {u"&hff", false}, {u"a'", false},    {u".x", false},   {u"a@b", true},
    };
    for (const auto& c : cases) EXPECT_EQ(is_valid_name(c.name, test_keywords()), c.valid) << narrow(c.name);
}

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
        EXPECT_EQ((classify_line(c.line) & procedure_start_line) != 0, c.start);
        EXPECT_EQ((classify_line(c.line) & block_end_line) != 0, c.end);
        EXPECT_EQ(is_declaration(c.line), c.declaration);
    }
}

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
    for (const gathered_word& w : words) out += "oDnv"[int(w.role)];
    return out;
}

TEST(DeclarationStatements, RolesOfTheWords) {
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
    for (const auto& c : cases) EXPECT_EQ(roles_of(c.line), c.roles) << narrow(c.line);
}

TEST(Statements, WhereAStatementBegins) {
    struct { text line; std::size_t start; bool begins; } cases[] = {
        {u"x = 1", 0, true},           {u"   x = 1", 3, true},        {u"\tx = 1", 1, true},
        {u"a = 1: x = 2", 7, true},    {u"a = 1:x = 2", 6, true},     {u"If a Then x = 1", 10, true},
        {u"If a Else x = 1", 10, true}, {u"If a THEN\tx", 10, true},   {u"Print x", 6, false},
        {u"y = x", 4, false},           {u"aThen x", 6, false},        {u"Then x", 5, true},
        {u"If a Then", 9, true},
    };
    for (const auto& c : cases) EXPECT_EQ(begins_statement(c.line, c.start), c.begins) << narrow(c.line);
}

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
    for (const auto& c : cases) EXPECT_EQ(classify_line(c.line) == include_line, c.include) << narrow(c.line);
}

TEST(Keywords, TheBuiltInList) {
    keyword_list list = build_keyword_list();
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
    EXPECT_TRUE(add_keyword(list, u"mm.*"));
    EXPECT_FALSE(add_keyword(list, u"*")) << "a lone * would make every word a keyword";
    EXPECT_FALSE(add_keyword(list, u""));
    EXPECT_EQ(list.prefixes, std::vector<text>{u"mm."});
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
    struct { text word; bool number; } cases[] = {
        {u"0", true},    {u"00", true},  {u"0.0", true},   {u"0e7", true}, {u"0abc", true}, {u"7abc", true},
        {u".5", true},   {u".0", true},  {u"&o17", true},  {u"&o", true},  {u"&hff", true}, {u"&b101", true},
        {u"#1", true},   {u"#0", true},  {u"1e3", true},   {u".", false},  {u".x", false},  {u"#00", false},
        {u"#", false},   {u"nan", false}, {u"x1", false},  {u"&x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_number_literal(u" " + c.word + u" "), c.number) << narrow(c.word);
}

}  // namespace
}  // namespace zp
