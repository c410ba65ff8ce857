// The keyword list built from the built-in keyword text, and the keyword test.

#include <gtest/gtest.h>

#include <set>

#include "text/keyword_list.h"
#include "text/keyword_text.h"

namespace zp {
namespace {

// Once the CRs are gone, LFs part the fields, and the word lists are fields 3, 5 and 7, counted
// from 1. The totals are fixed numbers, so a change of the built-in text needs them changed here
// too.
TEST(KeywordList, BuiltInTextHasItsStatedShape) {
    std::string_view raw(builtin_keyword_text);
    EXPECT_EQ(raw.size(), 3216u);
    // Read as unsigned char, since a signed byte above 127 would be negative and pass. Bytes up to
    // 126 are ASCII, so widening them one by one gives the same characters.
    for (unsigned char c : raw) EXPECT_LE(c, 126);
    text all = remove_all(text(raw.begin(), raw.end()), u"\r");
    EXPECT_EQ(count(all, u"\n") + 1, 9) << "nine fields, the last two empty";
    EXPECT_EQ(text_view(all).substr(all.size() - 2), u"\n\n");
    EXPECT_EQ(field(all, 1, u"\n"), u"5.05.03");
    std::size_t entries = 0;
    std::set<text> distinct;
    const int word_counts[] = {294, 157, 40};
    const int list_fields[] = {3, 5, 7};
    for (int k = 0; k < 3; ++k) {
        // Outer spaces would add to the count: n words parted by single spaces hold n - 1 spaces.
        text list = trim(field(all, list_fields[k], u"\n"));
        EXPECT_EQ(count(list, u" ") + 1, word_counts[k]);
        for (int w = 1; w <= word_counts[k]; ++w) {
            distinct.insert(field(list, w, u" "));
            ++entries;
        }
    }
    // 294 + 157 + 40 = 491 entries, ten of which repeat a word already seen.
    EXPECT_EQ(entries, 491u);
    EXPECT_EQ(distinct.size(), 481u);
}

TEST(KeywordList, JoinedFieldsKeepTheirSpaces) {
    keyword_list list = build_keyword_list();
    EXPECT_EQ(text_view(list.spaced).substr(0, 7), u"   abs ");
    // A match gives a position from 1, no match 0. The seams hold more than one space: four before
    // #gps, two before auto.
    EXPECT_GT(find(list.spaced, u" xor    #gps "), 0);
    EXPECT_GT(find(list.spaced, u" yellow  auto "), 0);
    EXPECT_EQ(text_view(list.spaced).substr(list.spaced.size() - 4), u" us ");
}

TEST(KeywordList, KeywordTest) {
    keyword_list list = build_keyword_list();
    // The rows fit a search for the candidate between two spaces: "as asc" spans two neighbours,
    // "xor #gps" fails on the four spaces of the seam.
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

TEST(KeywordList, AddedWordsAndPatterns) {
    keyword_list list = build_keyword_list();
    EXPECT_TRUE(add_keyword(list, u"INC"));
    EXPECT_TRUE(add_keyword(list, u"Mm.*"));
    EXPECT_TRUE(add_keyword(list, u"mm.*"));
    EXPECT_FALSE(add_keyword(list, u"*")) << "a lone * would make every word a keyword";
    EXPECT_FALSE(add_keyword(list, u""));
    // Mm.* and mm.* are both accepted but fold to one prefix, stored without its star.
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

}  // namespace
}  // namespace zp
