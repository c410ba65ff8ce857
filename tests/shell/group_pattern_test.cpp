// The group pattern's matches and the identifier record built from them.

#include <gtest/gtest.h>

#include "shell/data_folder.h"
#include "text/group_pattern.h"
#include "shell/known_folder.h"

namespace zp {
namespace {

TEST(GroupPattern, NthMatch) {
    EXPECT_EQ(nth_match(u"ab-cd", 1), u"ab");
    EXPECT_EQ(nth_match(u"ab-cd", 2), u"cd");
    EXPECT_EQ(nth_match(u"ab-cd", 3), u"");
    EXPECT_EQ(nth_match(u"ab-cd", 0), u"");
    EXPECT_EQ(nth_match(u"ab-cd", -1), u"");
    EXPECT_EQ(nth_match(u"", 1), u"");
    EXPECT_EQ(nth_match(u"{f1b32785-6fba-4fcf-9d55-7b8e7f157091}", 5), u"7b8e7f157091");
    EXPECT_EQ(nth_match(u"snake_case 42", 1), u"snake_case");
    // Only ASCII letters, digits and the underscore are word characters.
    EXPECT_EQ(nth_match(u"ab\u00e9cd", 2), u"cd");
    // The first alternative: a run of words and blanks ending right before a double quote.
    EXPECT_EQ(nth_match(u"say \"hello world\" now", 1), u"say");
    EXPECT_EQ(nth_match(u"say \"hello world\" now", 2), u"hello world");
    EXPECT_EQ(nth_match(u"say \"hello world\" now", 3), u"now");
}

TEST(GroupPattern, GuidRecords) {
    const guid_record local = guid_from_text(local_app_data_guid);
    EXPECT_EQ(local.data1, 0xF1B32785u);
    EXPECT_EQ(local.data2, 0x6FBA);
    EXPECT_EQ(local.data3, 0x4FCF);
    EXPECT_EQ(local.data4, (std::array<std::uint8_t, 8>{0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}));

    const guid_record documents = guid_from_text(documents_guid);
    EXPECT_EQ(documents.data1, 0xFDD39AD0u);
    EXPECT_EQ(documents.data4, (std::array<std::uint8_t, 8>{0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}));

    EXPECT_EQ(guid_from_text(u"{F1B32785-6FBA-4FCF-9D55-7B8E7F157091}"), local);
}

TEST(GroupPattern, MalformedGuidTexts) {
    const guid_record three_groups = guid_from_text(u"{12345678-9abc-def0}");
    EXPECT_EQ(three_groups.data1, 0x12345678u);
    EXPECT_EQ(three_groups.data3, 0xDEF0);
    EXPECT_EQ(three_groups.data4, (std::array<std::uint8_t, 8>{}));

    EXPECT_EQ(guid_from_text(u""), guid_record{});

    // Overlong groups keep only the low bits (groups 1 to 3) or the first digits (4 and 5).
    const guid_record overlong = guid_from_text(u"{1234567890-123456-abcdef-1234ff-123456789abcdef}");
    EXPECT_EQ(overlong.data1, 0x34567890u);
    EXPECT_EQ(overlong.data2, 0x3456);
    EXPECT_EQ(overlong.data3, 0xCDEF);
    EXPECT_EQ(overlong.data4, (std::array<std::uint8_t, 8>{0x12, 0x34, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}));

    // Short groups 4 and 5 are padded with zeros on the left; extra groups are ignored.
    const guid_record short_groups = guid_from_text(u"{1-2-3-4-5-6-7}");
    EXPECT_EQ(short_groups.data4, (std::array<std::uint8_t, 8>{0x00, 0x04, 0, 0, 0, 0, 0, 0x05}));

    // Digits that are not hexadecimal stop the value.
    EXPECT_EQ(guid_from_text(u"{12zz-0-0-0-0}").data1, 0x12u);
}

}  // namespace
}  // namespace zp
