// The parts under the server: message framing, the change applier, the
// position units, and file URIs.

#include <gtest/gtest.h>

#include <random>

#include "lsp/document_text.h"
#include "lsp/message_reader.h"
#include "lsp/uri.h"

namespace zp::lsp {
namespace {

// Feeds bytes to a message_reader and edits to a document_text directly, and compares what comes
// out with literal tables or, for the random edits, with a simple second implementation. The
// framing tests share one cycle: build a stream with framed, hand it over in pieces with feed, and
// call next_message until it gives nothing. Where the stream's end matters, finish is called and
// the reader emptied once more. The document tests start from make_document_text, edit through
// apply_change and read the text or its lines back. The last tests call the encoding and URI
// functions on literals.
std::string framed(const std::string& body) { return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body; }

// Bodies and problems, each as "B:body" or "P:problem", fed in chunks of the given size.
std::vector<std::string> read_all(const std::string& stream, std::size_t chunk) {
    message_reader reader;
    std::vector<std::string> out;
    // The prefix keeps an empty body visible: it comes out as "B:", which differs from no message
    // at all.
    auto drain = [&] {
        while (std::optional<framed_message> m = next_message(reader)) out.push_back(m->problem.empty() ? "B:" + m->body : "P:" + m->problem);
    };
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
        feed(reader, std::string_view(stream).substr(at, chunk));
        drain();
    }
    // A cut header or body becomes a problem once the reader knows that nothing more will come, so
    // the second drain must follow finish. Without the pair, the two "stream ends" examples would
    // lose their last entry.
    finish(reader);
    drain();
    return out;
}

TEST(MessageReader, FramingAndRecovery) {
    const std::string a = "{\"id\":1}", b = "{\"method\":\"x\"}";
    struct example {
        const char* what;
        std::string stream;
        std::vector<std::string> messages;
    };
    // In "length too small", the three bytes {"i are the body, and the leftover d":1} is passed
    // over silently until the next header. In the last example the string holds backslash escapes,
    // not a real CR LF.
    const example examples[] = {
        {"two messages", framed(a) + framed(b), {"B:" + a, "B:" + b}},
        {"other headers, any letter case", "content-type: x\r\nCONTENT-LENGTH:  8 \r\n\r\n" + a, {"B:" + a}},
        {"missing length", "Content-Type: x\r\n\r\n" + framed(a), {"P:header without Content-Length", "B:" + a}},
        {"negative length", "Content-Length: -5\r\n\r\n" + framed(a), {"P:Content-Length is not a number", "B:" + a}},
        {"length not a number", "Content-Length: 12x\r\n\r\n" + framed(b), {"P:Content-Length is not a number", "B:" + b}},
        {"length too large, another message follows", "Content-Length: 500\r\n\r\n" + a + framed(b),
         {"P:Content-Length larger than the message", "B:" + b}},
        {"length too small", "Content-Length: 3\r\n\r\n" + a + framed(b), {"B:{\"i", "B:" + b}},
        {"stream ends inside a body", "Content-Length: 50\r\n\r\n{\"id\"", {"P:Content-Length larger than the message"}},
        {"stream ends inside a header", framed(a) + "Content-Len", {"B:" + a, "P:stream ended inside a header"}},
        {"huge length skipped", "Content-Length: 99999999999\r\n\r\n" + a, {"P:message too large"}},
        {"empty body", "Content-Length: 0\r\n\r\n" + framed(a), {"B:", "B:" + a}},
        {"a header line in a string is no header", framed("{\"t\":\"Content-Length: 5\\r\\n\"}"), {"B:{\"t\":\"Content-Length: 5\\r\\n\"}"}},
    };
    // Chunks of 1 cut at every place, 7 cuts unevenly across headers and bodies, and the full size
    // delivers everything at once. The messages must not depend on which it was.
    for (const example& e : examples)
        for (std::size_t chunk : {std::size_t(1), std::size_t(7), e.stream.size()})
            EXPECT_EQ(read_all(e.stream, chunk), e.messages) << e.what << ", chunks of " << chunk;

    // A header that outgrows the limit without a line break. Checking just the last entry leaves
    // open how many problems are reported before the reader finds the real header again.
    std::string garbage(max_header_bytes + 100, 'x');
    EXPECT_EQ(read_all(garbage + "\r\n\r\n" + framed(a), 1000).back(), "B:" + a);
}

// However a message is cut, each of its bytes is looked at a bounded number
// of times: the work grows with the message, not with its square. The body
// is full of near-headers ("Content-Length: 12" without a line break) that
// cut at every place between chunks.
TEST(MessageReader, WorkGrowsLinearlyWithAMessageInManyChunks) {
    // Gives the bytes examined per byte of stream. The small "{}" message behind the big one shows
    // that the near-headers did not shift the place where the body ends.
    const auto examined = [](std::size_t pieces, std::size_t chunk) {
        std::string body = "{\"text\":\"";
        for (std::size_t k = 0; k < pieces; ++k) body += "Content-Length: 12 ccc ";
        body += "\"}";
        const std::string stream = framed(body) + framed("{}");
        message_reader reader;
        std::vector<std::string> bodies;
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            feed(reader, std::string_view(stream).substr(at, chunk));
            while (std::optional<framed_message> m = next_message(reader)) bodies.push_back(m->body);
        }
        EXPECT_EQ(bodies, (std::vector<std::string>{body, "{}"}));
        return static_cast<double>(reader.bytes_examined) / static_cast<double>(stream.size());
    };
    for (std::size_t chunk : {std::size_t(1), std::size_t(5), std::size_t(4096)}) {
        // Each piece is 23 bytes, so the bodies are about 23,000 and 368,000 bytes.
        const double small = examined(1'000, chunk), large = examined(16'000, chunk);
        // Bytes that arrive one at a time read an undecided near-header again with each.
        EXPECT_LT(small, chunk == 1 ? 16.0 : 4.0) << "chunks of " << chunk;
        // With linear work the ratio stays level as the message grows sixteenfold; with quadratic
        // work it would grow about as much as the message. The tenth on top allows for small
        // differences.
        EXPECT_LT(large, small * 1.1) << "chunks of " << chunk;
    }
}

TEST(MessageReader, OversizedBodyIsDroppedAsItArrives) {
    message_reader reader;
    feed(reader, "Content-Length: " + std::to_string(max_message_bytes + 10) + "\r\n\r\n");
    EXPECT_EQ(next_message(reader)->problem, "message too large");
    const std::string block(1 << 20, ' ');
    for (std::size_t sent = 0; sent < max_message_bytes + 10; sent += block.size()) {
        // The last block is trimmed so that exactly the announced number of bytes goes in. Sending
        // fewer would make the reader swallow the start of the message that follows.
        feed(reader, std::string_view(block).substr(0, std::min(block.size(), max_message_bytes + 10 - sent)));
        EXPECT_FALSE(next_message(reader));
        EXPECT_LT(reader.buffer.size(), 100u);
    }
    feed(reader, framed("{}"));
    EXPECT_EQ(next_message(reader)->body, "{}");
}

std::string narrow(text_view t) { return utf8_from_utf16(t); }

TEST(DocumentText, ChangesInEachEncoding) {
    // "é" is one UTF-16 unit and two bytes; "𝄞" two units, four bytes, one code point.
    const std::string line0 = "a\xc3\xa9\xf0\x9d\x84\x9e" "b";
    struct example {
        position_encoding encoding;
        text_range range;
        const char* inserted;
        std::string expected;
    };
    const example examples[] = {
        {position_encoding::utf16, {{0, 4}, {0, 4}}, "|", "a\xc3\xa9\xf0\x9d\x84\x9e|b\r\nsecond\n"},
        {position_encoding::utf8, {{0, 7}, {0, 7}}, "|", "a\xc3\xa9\xf0\x9d\x84\x9e|b\r\nsecond\n"},
        {position_encoding::utf32, {{0, 3}, {0, 3}}, "|", "a\xc3\xa9\xf0\x9d\x84\x9e|b\r\nsecond\n"},
        {position_encoding::utf16, {{0, 99}, {1, 3}}, "", "a\xc3\xa9\xf0\x9d\x84\x9e" "bond\n"},  // past the line's end: its end (before CR LF)
        {position_encoding::utf16, {{1, 0}, {2, 0}}, "x\ny\n", line0 + "\r\nx\ny\n"},
        {position_encoding::utf16, {{2, 0}, {2, 0}}, "end", line0 + "\r\nsecond\nend"},
        {position_encoding::utf16, {{0, 0}, {2, 0}}, "", ""},
    };
    for (const example& e : examples) {
        document_text document = make_document_text(utf16_from_utf8(line0 + "\r\nsecond\n"));
        ASSERT_TRUE(apply_change(document, e.range, utf16_from_utf8(e.inserted), e.encoding)) << e.expected;
        EXPECT_EQ(narrow(*document.content), e.expected);
        // The line starts after an edit must equal those computed from scratch, or later positions
        // would land on wrong lines.
        EXPECT_EQ(document.line_starts, make_document_text(*document.content).line_starts) << e.expected;
    }
    document_text document = make_document_text(u"one\ntwo\n");
    // Reversed within a line, reversed across lines, a line past the last (they are 0 to 2), and a
    // negative line. A refused change must leave the content untouched.
    for (text_range bad : {text_range{{0, 2}, {0, 1}}, text_range{{1, 0}, {0, 0}}, text_range{{4, 0}, {4, 0}}, text_range{{-1, 0}, {0, 0}}})
        EXPECT_FALSE(apply_change(document, bad, u"x", position_encoding::utf16));
    EXPECT_EQ(*document.content, u"one\ntwo\n");
    EXPECT_EQ(narrow(line_text(document, 1)), "two");
    // Character 3 is the end of "two" and still inside; 4 is not, although apply_change accepts a
    // character past the end and clamps it.
    EXPECT_TRUE(is_inside(document, {1, 3}, position_encoding::utf16));
    EXPECT_FALSE(is_inside(document, {1, 4}, position_encoding::utf16));
    EXPECT_FALSE(is_inside(document, {3, 0}, position_encoding::utf16));
}

// Ctrl-Z padding from an editor counts as a space, where the document is
// opened and where a change brings it; the positions stay as they were.
TEST(DocumentText, CtrlZCountsAsASpace) {
    document_text document = make_document_text(u"End CSub\x1a\x1a\nx\n");
    EXPECT_EQ(*document.content, u"End CSub  \nx\n");
    ASSERT_TRUE(apply_change(document, text_range{{1, 0}, {1, 1}}, u"\x1ay\x1a", position_encoding::utf16));
    EXPECT_EQ(*document.content, u"End CSub  \n y \n");
}

// Random edits against a plain model of the text as a vector of lines.
TEST(DocumentText, RandomEditsAgreeWithLines) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(7);
    document_text document = make_document_text(u"");
    // An empty document has one empty line, not none. The model therefore never runs out of lines,
    // and the remainders below never divide by zero.
    std::vector<text> lines{u""};
    const text pieces[] = {u"x", u"\n", u"ab\ncd", u"\u00e9", u"", u"\n\n"};
    for (int round = 0; round < 2000; ++round) {
        const long long l1 = random() % lines.size(), l2 = l1 + random() % (lines.size() - l1);
        // Characters run up to one past the line's end, so clamping is exercised too; s1 and s2
        // are the clamped values the model uses.
        const long long c1 = random() % (lines[l1].size() + 2), c2 = random() % (lines[l2].size() + 2);
        const long long s1 = std::min<long long>(c1, lines[l1].size()), s2 = std::min<long long>(c2, lines[l2].size());
        const text& piece = pieces[random() % std::size(pieces)];
        // Order is judged after clamping: on the line "ab", characters 3 and 2 both become 2, so
        // that range is valid.
        const bool valid = l1 < l2 || s1 <= s2;
        ASSERT_EQ(apply_change(document, text_range{{l1, c1}, {l2, c2}}, piece, position_encoding::utf16), valid);
        if (!valid) continue;
        text joined = lines[l1].substr(0, s1) + piece + lines[l2].substr(s2);
        std::vector<text> replaced;
        // The rest is pushed before the loop ends, so text ending in a line break yields a final
        // empty line, and at least one line results.
        for (std::size_t start = 0;;) {
            const std::size_t end = joined.find(u'\n', start);
            replaced.push_back(joined.substr(start, end - start));
            if (end == text::npos) break;
            start = end + 1;
        }
        lines.erase(lines.begin() + l1, lines.begin() + l2 + 1);
        lines.insert(lines.begin() + l1, replaced.begin(), replaced.end());
        // Asserted first, so that line_text is not asked for lines the document lacks.
        ASSERT_EQ(line_count(document), static_cast<int>(lines.size()));
        for (std::size_t k = 0; k < lines.size(); ++k) ASSERT_EQ(text(line_text(document, k)), lines[k]) << round;
    }
}

TEST(UnicodeText, LengthsAndOffsetsInEachEncoding) {
    // 1+2+4 bytes here, and three code points below.
    EXPECT_EQ(encoded_length(u"a\u00e9\U0001D11E", position_encoding::utf8), 7);
    EXPECT_EQ(encoded_length(u"a\u00e9\U0001D11E", position_encoding::utf32), 3);
    EXPECT_EQ(utf16_offset(u"a\U0001D11Eb", 2, position_encoding::utf16), 1u);  // inside the pair: its start
    EXPECT_EQ(utf16_offset(u"a\U0001D11Eb", 99, position_encoding::utf8), 4u);
    EXPECT_EQ(encoded_length(text(u"a\xD800", 2), position_encoding::utf8), 4) << "a lone surrogate goes out as U+FFFD";
    // The last and the first character of each length in UTF-8.
    const struct {
        char16_t c;
        long long bytes;
    } edges[] = {{u'\u007F', 1}, {u'\u0080', 2}, {u'\u07FF', 2}, {u'\u0800', 3}, {u'\uFFFF', 3}};
    for (const auto& e : edges) EXPECT_EQ(encoded_length(text(1, e.c), position_encoding::utf8), e.bytes) << int(e.c);
}

TEST(Uri, FilePathsBothWays) {
    EXPECT_EQ(path_of_uri("file:///home/a%20b/x.bas"), u"/home/a b/x.bas");
    // The slash before a drive letter is dropped, and an escaped colon is accepted; writing leaves
    // the colon plain. A URI of another scheme gives an empty path.
    EXPECT_EQ(path_of_uri("file:///c%3A/Work/x.bas"), u"c:/Work/x.bas");
    EXPECT_EQ(path_of_uri("file://localhost/tmp/x.bas"), u"/tmp/x.bas");
    EXPECT_EQ(path_of_uri("untitled:Untitled-1"), u"");
    EXPECT_EQ(uri_of_path(u"/home/a b/\u00e9.bas"), "file:///home/a%20b/%C3%A9.bas");
    EXPECT_EQ(uri_of_path(u"C:/Work/x.bas"), "file:///C:/Work/x.bas");
    // Unescaped, # and ? would start a fragment or a query and cut the path short on the way back.
    for (const text& path : {text(u"/tmp/a#b?.bas"), text(u"D:/x y/z.inc")}) EXPECT_EQ(path_of_uri(uri_of_path(path)), path);
}

}  // namespace
}  // namespace zp::lsp
