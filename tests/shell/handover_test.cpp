// The hand-over payload, the received text and the sender's retries.

#include <gtest/gtest.h>

#include "shell/handover.h"
#include "files/native_name.h"
#include "shell_fixture.h"

namespace zp {
namespace {

// Follows a parameter text from the sender to the running instance and back into text.
// absolute_handover_name joins a relative name to a folder, handover_payload turns the text into
// bytes, and send_handover offers those bytes to a callback until it returns true or the time
// limit passes. received_text does the reverse from the bytes and a separately stated size.
// Lambdas stand in for the other instance, so no second process is needed.
TEST(Handover, PayloadIsUtf8WithOneZeroByte) {
    EXPECT_EQ(handover_payload(u""), std::string(1, '\0'));
    // The length 12 is given because the literal holds a zero byte: 5 bytes up to the blank, 2 for
    // the accented letter, 4 for the extension, 1 for the zero.
    EXPECT_EQ(handover_payload(u"C:\\a \u00e9.bas"), std::string("C:\\a \xC3\xA9.bas\0", 12));
}

TEST(Handover, FileNameBytesThatAreNotUtf8TravelUnchanged) {
    // 0xE9 before a blank, 0xFF, and 0xC3 before '(' are not valid UTF-8, so decoding with
    // replacement characters would lose them.
    const std::string name = "/tmp/caf\xe9 \xff\xc3(.bas";
    const std::string payload = handover_payload(text_from_name_bytes(name));
    EXPECT_EQ(payload, name + '\0');
    EXPECT_EQ(name_bytes(received_text(payload, payload.size())), name);
}

TEST(Handover, RelativeNamesAreMadeAbsolute) {
    struct name_case {
        const char16_t *parameter_text, *folder, *sent;
    };
    // A ".." is kept as written, and a blank text or an empty folder leaves the text as it was.
    const name_case cases[] = {
        {u"demo.bas", u"/home/u/w/", u"/home/u/w/demo.bas"},
        {u"sub/demo.bas", u"/home/u/w/", u"/home/u/w/sub/demo.bas"},
        {u"../demo.bas", u"/w/", u"/w/../demo.bas"},
        {u"/abs/demo.bas", u"/home/u/w/", u"/abs/demo.bas"},
        {u"", u"/home/u/w/", u""},
        {u"   ", u"/home/u/w/", u"   "},
        {u"demo.bas", u"", u"demo.bas"},
    };
    for (const name_case& c : cases)
        EXPECT_EQ(absolute_handover_name(c.parameter_text, c.folder), text(c.sent)) << testing::utf8(c.parameter_text);
}

struct received_case {
    const char* name;
    std::string payload;
    std::uint64_t stated_size;
    const char16_t* received;
};

TEST(Handover, ReceivedText) {
    // The text ends at the first zero byte, the stated size or the end of the payload, whichever
    // comes first. If nothing but spaces is left, the fixed message takes its place.
    const received_case cases[] = {
        {"one zero byte", std::string(1, '\0'), 1, u"none received."},
        {"nothing at all", "", 0, u"none received."},
        {"only spaces", std::string("   \0", 4), 4, u"none received."},
        {"a tab is not blank", std::string("\t\0", 2), 2, u"\t"},
        {"leading spaces kept", std::string("  a.bas\0", 8), 8, u"  a.bas"},
        {"UTF-8", std::string("\xC3\xA9.bas\0", 7), 7, u"\u00e9.bas"},
        {"not zero-terminated", "abc", 3, u"abc"},
        {"longer than stated", "abcdef", 3, u"abc"},
        {"stated larger than given", "abc", 1000, u"abc"},
        {"text after the zero", std::string("ab\0cd", 5), 5, u"ab"},
        {"stated size zero", "abc", 0, u"none received."},
    };
    for (const received_case& c : cases) EXPECT_EQ(received_text(c.payload, c.stated_size), text(c.received)) << c.name;

    const std::string ten_megabytes(10 << 20, 'x');
    EXPECT_EQ(received_text(ten_megabytes, ten_megabytes.size()).size(), ten_megabytes.size());
}

TEST(Handover, SenderRetriesUntilTheRunningInstanceIsFound) {
    int attempts = 0;
    std::string sent;
    const bool found = send_handover(
        u"a.bas",
        [&](std::string_view payload) {
            ++attempts;
            if (attempts < 4) return false;
            // Copied into a string because a string_view does not own its bytes.
            sent = payload;
            return true;
        },
        handover_retry{std::chrono::milliseconds(5000), std::chrono::milliseconds(1)});
    EXPECT_TRUE(found);
    EXPECT_EQ(attempts, 4);
    EXPECT_EQ(sent, std::string("a.bas\0", 6));
}

TEST(Handover, SenderGivesUpAfterTheLimit) {
    int attempts = 0;
    const bool found = send_handover(
        u"a.bas", [&](std::string_view) { return ++attempts, false; },
        handover_retry{std::chrono::milliseconds(30), std::chrono::milliseconds(5)});
    EXPECT_FALSE(found);
    // The exact count depends on how long each wait really takes, so only one retry is required.
    EXPECT_GE(attempts, 2);

    const handover_retry standard;
    EXPECT_EQ(standard.limit, std::chrono::seconds(5));
}

}  // namespace
}  // namespace zp
