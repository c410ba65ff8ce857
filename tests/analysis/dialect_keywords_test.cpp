// The keyword list built from the built-in keyword text.

#include <gtest/gtest.h>

#include <set>

#include "analysis/dialect_keywords.h"

namespace zp {
namespace {

// Checks the built-in keyword text field by field, then the single spaced string that
// build_keyword_list makes from it.
TEST(KeywordList, BuiltInTextHasItsStatedShape) {
    std::string_view raw(builtin_keyword_text);
    EXPECT_EQ(raw.size(), 3216u);
    for (unsigned char c : raw) EXPECT_LE(c, 126);
    // Carriage returns are dropped first, so a field cut at line feeds carries none; eight line
    // feeds then give nine fields.
    text all = remove_all(text(raw.begin(), raw.end()), u"\r");
    EXPECT_EQ(count(all, u"\n") + 1, 9) << "nine fields, the last two empty";
    EXPECT_EQ(text_view(all).substr(all.size() - 2), u"\n\n");
    EXPECT_EQ(field(all, 1, u"\n"), u"5.05.03");
    std::size_t entries = 0;
    std::set<text> distinct;
    const int word_counts[] = {294, 157, 40};
    const int list_fields[] = {3, 5, 7};
    for (int k = 0; k < 3; ++k) {
        text list = trim(field(all, list_fields[k], u"\n"));
        EXPECT_EQ(count(list, u" ") + 1, word_counts[k]);
        for (int w = 1; w <= word_counts[k]; ++w) {
            distinct.insert(field(list, w, u" "));
            ++entries;
        }
    }
    EXPECT_EQ(entries, 491u);
    // The three lists hold 294 + 157 + 40 = 491 words, and ten of these are repeats, which the set
    // drops.
    EXPECT_EQ(distinct.size(), 481u);
}

TEST(KeywordList, JoinedFieldsKeepTheirSpaces) {
    keyword_list list = build_keyword_list();
    EXPECT_EQ(text_view(list.spaced).substr(0, 7), u"   abs ");
    // The four spaces are part of the expected text, so trimming or collapsing them when the
    // fields are joined fails here.
    EXPECT_GT(find(list.spaced, u" xor    #gps "), 0);
    EXPECT_GT(find(list.spaced, u" yellow  auto "), 0);
    EXPECT_EQ(text_view(list.spaced).substr(list.spaced.size() - 4), u" us ");
}

}  // namespace
}  // namespace zp
