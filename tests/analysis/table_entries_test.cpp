// The entries of the table as the report shows them: keys matched without
// regard to case, the first matching entry, line references, markers, the
// procedure entries and the walk that tells a procedure's name.

#include <gtest/gtest.h>

#include "analysis/resolver.h"
#include "analysis_fixture.h"

namespace zp {
namespace {

xref_model model_of(text_view source) { return analyse_program(source, test_keywords()); }

// "scope|name|marker|lines " of every row, in report order.
std::vector<std::string> rows_of(text_view source) {
    const xref_model model = model_of(source);
    std::vector<std::string> rows;
    for (const xref_row& row : model.rows) rows.push_back(row_summary(model, row));
    return rows;
}

// "line:column " of every word counted for each row, in report order.
std::vector<std::string> positions_of(text_view source) {
    const xref_model model = model_of(source);
    std::vector<std::string> rows;
    for (const xref_row& row : model.rows) {
        std::string out;
        for (const word_position& p : row_positions(model, row)) out += std::to_string(p.line) + ":" + std::to_string(p.column) + " ";
        rows.push_back(out);
    }
    return rows;
}

bool has_row(const std::vector<std::string>& rows, const std::string& row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

TEST(TableEntries, AProcedureEntryHoldsItsNameAndHeaderLine) {
    // "sub  " names no procedure: its entry has the empty name.
    EXPECT_EQ(rows_of(u"\n\n\n\nSub Foo\nEnd Sub\nsub  \nend sub\n"), (std::vector<std::string>{"||Fn|7 ", "Foo||Fn|5 "}));
}

TEST(TableEntries, KeysMatchWithoutRegardToCaseAndKeepTheirSpelling) {
    EXPECT_EQ(rows_of(u"Dim Count\nCOUNT = 1\nSub f\ncount = 2\nEnd Sub\nCount$ = 3\n"),
              (std::vector<std::string>{"Global|Count||1 2 4 ", "!|Count$|***|6 ", "f||Fn|3 "}));
    EXPECT_EQ(rows_of(u"x = 1\nX = 2\n"), (std::vector<std::string>{"!|x|***|1 2 "}));
}

// Only procedure headers make entries without looking for their key first:
// two headers of one name make two entries, and every word finds the first.
TEST(TableEntries, TheFirstOfTwoMatchingEntriesWins) {
    const text source = u"Sub Foo\nFoo\nSub FOO\nfoo\nEnd Sub\n";
    EXPECT_EQ(rows_of(source), (std::vector<std::string>{"Foo||Fn|1 ", "FOO||Fn|3 "}));
    EXPECT_EQ(positions_of(source), (std::vector<std::string>{"1:5 2:1 3:5 4:1 ", ""}));
}

TEST(TableEntries, ReferencesAreListedOnceInTheOrderRecorded) {
    EXPECT_EQ(rows_of(u"x = x + x\nx = 1 : x = 2\nx = 3\n"), (std::vector<std::string>{"!|x|***|1 2 3 "}));
    // The registration pass records the declaration lines before the main
    // pass starts again from line 1: the lines below them follow them, once.
    std::vector<text> lines(91);
    lines[1] = u"g = 1";
    lines[2] = u"g = g";
    lines[4] = u"g = 2 : g = 3";
    lines[39] = u"Dim g : g = 4";
    lines[40] = u"g = 5";
    lines[89] = u"Dim g";
    lines[90] = u"g = 6";
    text source;
    for (const text& line : lines) source += line + u"\n";
    EXPECT_EQ(rows_of(source), (std::vector<std::string>{"Global|g||40 90 2 3 5 41 91 "}));
}

// An empty marker is filled by the first reference that brings one; a marker
// once set stays.
TEST(TableEntries, TheFirstMarkerStays) {
    EXPECT_EQ(rows_of(u"x = 1\nLocal x\nx = 2\n"), (std::vector<std::string>{"!|x||1 2 3 "}))
        << "a declaration at the main level marks an entry that exists";
    EXPECT_EQ(rows_of(u"Dim Foo\nSub Foo\nEnd Sub\nFoo\n"), (std::vector<std::string>{"Global|Foo|Fn|1 4 ", "Foo||Fn|2 "}))
        << "a global without a marker takes Fn from a call";
    // Past an unnamed procedure's entry (entry 6) Foo is no procedure name,
    // so Local Foo declares it in its own procedure's entry: that stays Fn.
    EXPECT_EQ(rows_of(u"Dim a, b, c, d, e\nsub  \nend sub\nSub Foo\n  Local Foo\nEnd Sub\n"),
              (std::vector<std::string>{"||Fn|2 ", "Global|a||1 ", "Global|b||1 ", "Global|c||1 ", "Global|d||1 ", "Global|e||1 ",
                                        "Foo||Fn|4 "}));
}

TEST(TableEntries, RowScopeNames) {
    const struct {
        const char16_t* label;
        const char16_t* scope_name;
    } cases[] = {
        {u"Foo    \\ Count", u"foo"}, {u" Global\\ x", u"global"}, {u"!      \\ x", u"!"},
        {u"LongName\\ x", u"longname"}, {u"       \\ x", u""},   {u"a\\b    \\ ", u"ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(row_scope_name(c.label), c.scope_name) << narrow(c.label);
}

// A word is a procedure's name when an entry's scope name is that word, as
// row_scope_name makes it: in any letter case, without backslashes; the
// global scope has a name too, once an entry has it. The main level's "!"
// is no name: a word that begins with it is passed over.
TEST(TableEntries, ScopeNamesMakeProcedureNames) {
    const struct {
        const char16_t* source;
        std::string row;
    } cases[] = {
        {u"Sub FOO\nEnd Sub\nfoo\n", "!|foo|Fn|3 "},
        {u"Sub a\\b\nEnd Sub\nab = 1\n", "!|ab|Fn|3 "},
        {u"Dim g\nGLOBAL = 1\n", "!|GLOBAL|Fn|2 "},
        {u"GLOBAL = 1\n", "!|GLOBAL|***|1 "},
        {u"x = 1 : y = !\n", "!|y|***|1 "},
    };
    for (const auto& c : cases) EXPECT_TRUE(has_row(rows_of(c.source), c.row)) << narrow(c.source);
}

// The walk over the entries that finds a procedure's name passes entries 1
// to 5 whatever they hold, and stops at the first one from 6 on whose scope
// name is empty: an unnamed procedure's entry. A procedure registered after
// it is not found; one before it still is.
TEST(TableEntries, TheWalkStopsAtAnUnnamedProceduresEntryFrom6On) {
    for (int unnamed_entry : {2, 5, 6, 7}) {
        text source;
        for (int k = 1; k < unnamed_entry; ++k) source += u"Sub P" + decimal_text(k) + u"\nEnd Sub\n";
        source += u"sub  \nend sub\nSub Late\nEnd Sub\nP1 : Late\n";
        const std::vector<std::string> rows = rows_of(source);
        EXPECT_TRUE(has_row(rows, "!|P1|Fn|" + std::to_string(2 * unnamed_entry + 3) + " ")) << unnamed_entry;
        EXPECT_TRUE(has_row(rows, std::string("!|Late|") + (unnamed_entry < 6 ? "Fn" : "***") + "|" +
                                      std::to_string(2 * unnamed_entry + 3) + " "))
            << unnamed_entry;
    }
}

}  // namespace
}  // namespace zp
