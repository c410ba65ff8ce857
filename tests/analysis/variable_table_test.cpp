// Entries of the variable table: keys, markers, references, procedure rows,
// and the indexes that stand in for the row walks.

#include <gtest/gtest.h>

#include "analysis/variable_table.h"

namespace zp {
namespace {

// The row of a key, found as the scanner finds it: by its interned scope label and name.
int find_key(variable_table& table, text_view key) {
    // The keys in these tests pad their scope label to the same width, so a fixed split separates
    // label and name without searching for the backslash.
    const std::size_t split = static_cast<std::size_t>(table.scope_label_width);
    // Row numbers start at 1, one more than the index into table.rows. A key without an entry
    // gives the number of the next free row, so a caller needs is_entry to tell the two apart.
    return find_entry_by_ids(table, intern(table, key.substr(0, split)), intern(table, key.substr(split)));
}

TEST(VariableTable, RegisterProcedureWritesItsOwnEntry) {
    variable_table table;
    // The result is the length of the key written: seven for the label, two for the backslash and
    // blank, three for Foo.
    EXPECT_EQ(register_procedure(table, u"Foo    ", 5), 12);
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(row_key(table, table.rows[0]), u"Foo    \\ Foo");
    EXPECT_EQ(table.rows[0].marker, type_marker::procedure);
    EXPECT_EQ(references_text(table, table.rows[0]), u"5");
    register_procedure(table, u"       ", 7);
    // A blank label leaves the name empty, but the row is still made.
    EXPECT_EQ(row_key(table, table.rows[1]), u"       \\ ");
}

TEST(VariableTable, KeysMatchWithoutRegardToCaseAndKeepTheirSpelling) {
    variable_table table;
    EXPECT_EQ(find_key(table, u" Global\\ Count"), 1) << "the first free row";
    EXPECT_EQ(create_entry(table, u" Global\\ Count", type_marker::none, 3), 14);
    EXPECT_EQ(find_key(table, u" GLOBAL\\ COUNT"), 1);
    EXPECT_TRUE(is_entry(table, 1));
    // The $ is part of the name, so this key does not match row 1.
    EXPECT_EQ(find_key(table, u" Global\\ Count$"), 2);
    EXPECT_FALSE(is_entry(table, 2));
    // The lookup in capitals left the stored spelling as it was.
    EXPECT_EQ(row_key(table, table.rows[0]), u" Global\\ Count");
}

TEST(VariableTable, TheFirstOfTwoMatchingEntriesWins) {
    variable_table table;
    register_procedure(table, u"Foo    ", 1);
    register_procedure(table, u"Foo    ", 3);
    // Registering a procedure adds a row without looking for its key, so the second Foo exists as
    // row 2 but a lookup stops at row 1.
    EXPECT_EQ(find_key(table, u"foo    \\ foo"), 1);
    EXPECT_EQ(table.rows.size(), 2u);
}

TEST(VariableTable, ReferencesAreListedOnceInTheOrderRecorded) {
    variable_table table;
    create_entry(table, u"!      \\ x", type_marker::none, 1);
    add_reference(table, 1, 2, type_marker::none);
    add_reference(table, 1, 12, type_marker::declared);
    add_reference(table, 1, 12, type_marker::none);
    add_reference(table, 1, 2, type_marker::none);
    EXPECT_EQ(references_text(table, table.rows[0]), u"1 2 12");
    EXPECT_EQ(table.rows[0].marker, type_marker::declared) << "an empty marker is filled by the first non-empty one";
    register_procedure(table, u"Foo    ", 20);
    add_reference(table, 2, 21, type_marker::declared);
    // The procedure marker was set when the row was made, so the later declared marker has no
    // effect.
    EXPECT_EQ(table.rows[1].marker, type_marker::procedure);
}

TEST(VariableTable, LinesBelowEarlierOnesAreStillListedOnce) {
    // The registration pass records declaration lines before the main pass
    // starts again from line 1.
    variable_table table;
    create_entry(table, u" Global\\ g", type_marker::none, 40);
    add_reference(table, 1, 90, type_marker::none);
    // Comparing with the last or the highest line would not do: 3 is below 90 and yet new, and the
    // second 5 comes after 40. Of these ten, just 3, 5, 41, 2 and 91 are added.
    for (int line : {3, 5, 40, 5, 41, 90, 3, 2, 91, 40})
        add_reference(table, 1, line, type_marker::none);
    EXPECT_EQ(references_text(table, table.rows[0]), u"40 90 3 5 41 2 91");
}

TEST(VariableTable, TheTableGrowsBeyondFourRowsPerLine) {
    variable_table table;
    for (int k = 1; k <= 10; ++k) {
        text key = u"!      \\ v" + decimal_text(k);
        // Asked before the entry exists, so the answer is the next free row: k - 1 rows are filled
        // and k comes back.
        ASSERT_EQ(find_key(table, key), k);
        create_entry(table, key, type_marker::none, 1);
    }
    EXPECT_EQ(table.rows.size(), 10u);
}

TEST(VariableTable, RowScopeNames) {
    // The scope name is the part before the backslash, without its padding and in small letters.
    EXPECT_EQ(row_scope_name(u"Foo    \\ Count"), u"foo");
    EXPECT_EQ(row_scope_name(u" Global\\ x"), u"global");
    EXPECT_EQ(row_scope_name(u"!      \\ x"), u"!");
    EXPECT_EQ(row_scope_name(u"LongName\\ x"), u"longname");
    EXPECT_EQ(row_scope_name(u"       \\ x"), u"");
}

TEST(VariableTable, ProcedureNamesAreFoundBeforeTheFirstUnnamedRowFromRow6) {
    variable_table table;
    register_procedure(table, u"Foo    ", 1);
    EXPECT_TRUE(is_procedure_name(table, intern(table, u"foo")));
    EXPECT_FALSE(is_procedure_name(table, intern(table, u"bar")));
    // An unnamed procedure in rows 2 to 5 does not stop the walk.
    register_procedure(table, u"       ", 2);
    // These rows only fill the places up to 5, so that Bar lands on row 6.
    for (int k = 3; k <= 5; ++k) create_entry(table, u"!      \\ v" + decimal_text(k), type_marker::none, k);
    register_procedure(table, u"Bar    ", 6);
    // The same name was asked for above and not found, so an earlier no must not outlive a new
    // registration.
    EXPECT_TRUE(is_procedure_name(table, intern(table, u"bar")));
    // From row 6 on, an unnamed one stops it: later procedures are not found.
    register_procedure(table, u"       ", 7);
    register_procedure(table, u"Late   ", 8);
    // Bar in row 6 lies before the unnamed row 7 and is still reached; Late in row 8 lies behind
    // it.
    EXPECT_TRUE(is_procedure_name(table, intern(table, u"bar")));
    EXPECT_FALSE(is_procedure_name(table, intern(table, u"late")));
}

// An unnamed procedure's row at exactly 5 is passed; at 6 it stops the walk.
TEST(VariableTable, TheWalkStopsAtAnUnnamedRowFrom6On) {
    for (int unnamed_row : {5, 6}) {
        variable_table table;
        // Fills the rows before the unnamed one. For 5 these are v1 to v4, with Foo then in row 6;
        // for 6 they are v1 to v5, with Foo in row 7.
        for (int k = 1; k < unnamed_row; ++k) create_entry(table, u"!      \\ v" + decimal_text(k), type_marker::none, k);
        register_procedure(table, u"       ", unnamed_row);
        register_procedure(table, u"Foo    ", unnamed_row + 1);
        EXPECT_EQ(is_procedure_name(table, intern(table, u"foo")), unnamed_row == 5) << unnamed_row;
        // The filler rows have the scope name !, which counts as a procedure name too and is met
        // in row 1, before the walk can stop.
        EXPECT_TRUE(is_procedure_name(table, intern(table, u"!"))) << unnamed_row;
    }
}

}  // namespace
}  // namespace zp
