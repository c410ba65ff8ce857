// A source kept in its bytes, single-byte ANSI or UTF-8 carrying lone
// surrogates, gives the model its UTF-16 text gives: the same rows, lines,
// positions in UTF-16 columns, census and procedures, on any thread count.

#include <gtest/gtest.h>

#include "tests/support/program_generator.h"
#include "tests/analysis/analysis_fixture.h"
#include "text/utf8_code.h"

namespace zp {
namespace {

// The character table is null because only the single-byte encoding is given one.
xref_model model_of_utf8(std::string_view bytes, int threads = 0) {
    return analyse_bytes(byte_source{bytes, byte_encoding::utf8, nullptr}, test_keywords(), analysis_options{.threads = threads});
}

// The table can be null, so callers ask ansi_form first and come here only when it returned true.
xref_model model_of_ansi(std::string_view bytes, int threads = 0) {
    return analyse_bytes(byte_source{bytes, byte_encoding::single_byte, single_byte_ansi_characters()}, test_keywords(),
                         analysis_options{.threads = threads});
}

// The ANSI bytes of a text, when the code page is one of a byte a character and holds every character of it.
bool ansi_form(text_view source, std::string& bytes) {
    // Without a table `bytes` stays as it was.
    if (single_byte_ansi_characters() == nullptr) return false;
    bytes = ansi_bytes(source);
    // A character the code page lacks does not survive the way to bytes and back, so the
    // comparison fails. `bytes` is filled even then and is of use only after true.
    return decoded_text(bytes, text_encoding::ansi) == source;
}

// Keeps the order of the model's rows, so the expected lists check the sorting as well.
std::vector<std::string> rows_of(const xref_model& model) {
    std::vector<std::string> rows;
    for (const xref_row& row : model.rows) rows.push_back(row_summary(model, row));
    return rows;
}

// Scope and name must match exactly, letter case included; "!" is the scope of the main level.
// Each position reads "line:column+length" with a space after it, the last one too.
std::string positions_of(const xref_model& model, std::string_view scope, std::string_view name) {
    for (const xref_row& row : model.rows) {
        if (narrow(scope_text(model, row)) != scope || narrow(row_name(model, row)) != name) continue;
        std::string out;
        for (const word_position& p : row_positions(model, row))
            out += std::to_string(p.line) + ":" + std::to_string(p.column) + "+" + std::to_string(p.length) + " ";
        return out;
    }
    // Tells a missing row from a row without positions, which would give an empty string.
    return "no row";
}

using namespace std::string_literals;

// `what` only labels a failure, through SCOPED_TRACE.
struct program_case {
    const char* what;
    text source;
};

// WhatTheTextsShow picks these by index, 0 to 7, so a new case belongs at the end. The s suffix
// keeps the whole literal where it holds zero characters; without it the text would stop at the
// first one.
std::vector<program_case> programs() {
    return {
        {"accents before words and in a procedure name",
         u"\u00e9 x = 1 : \u00c9t\u00e9 = x\nSub Caf\u00e9\u20ac(a)\n  \u00e0 b = a\nEnd Sub\nCaf\u00e9\u20ac 2 ' \u00ff\n"},
        {"a CJK character and an emoji",
         u"\u4e2d y = 1 : \U0001F600 z = y\nSub \U0001F600f(p)\n  \u4e2d\u4e2d q = p + y\nEnd Sub\n\U0001F600f 1\n"},
        {"CR LF, CR inside a line, a lone CR at the end", u"Dim ab\r\ncd = 1\r\nab\rcd = 2 : \u00e9\ref = 3\r\nx\r"},
        {"a CR alone after the last LF", u"a = 1\n\r"},
        {"zero characters", u"a\0b = 1\n\0\nSub s\0t\nEnd Sub\n\u00e9\0c = 2\n"s},
        {"the Turkish capital I makes a declaration line", u"D\u0130M x : Dim y\nDXM u : Dim v\ny = x\n"},
        {"the Kelvin sign lower-cases to an ASCII word", u"Sub \u212Aelvin(t)\nEnd Sub\nkelvin 1\n\u212Aelvin 2\n"},
        {"lone surrogates", u"\xD800 x = 1\nSub f\xDC00g\n  y\xD800z = x\nEnd Sub\n"s},
        {"a header, a code block and a font", u"CSub \u00e9s\n  00000001\nEnd CSub\nDefineFont #\u00e9\n  04\nEnd DefineFont\n"},
        {"the dialect's rules on lines beyond ASCII",
         u"#DEFINE \"SIZE\", \"\u00e9\"\nSub L\n  Dim UY(SIZE) ' \u00e9\n  Print #fd, @(1) : REM \u00e9\n  \u00e9 Dim w\nEnd Sub\n"},
    };
}

TEST(ByteAnalysis, BytesGiveTheModelOfTheirText) {
    for (const program_case& c : programs()) {
        SCOPED_TRACE(c.what);
        // The analysis of the UTF-16 text is the reference for both byte forms.
        const std::string expected = model_dump(analyse_program(c.source, test_keywords()));
        // `kept` carries lone surrogates into the bytes, so that case reaches the analysis
        // unaltered.
        const std::string utf8 = utf8_from_utf16(c.source, invalid_code::kept);
        EXPECT_EQ(model_dump(model_of_utf8(utf8)), expected);
        std::string ansi;
        // Texts the code page cannot hold are compared in UTF-8 only.
        if (ansi_form(c.source, ansi)) {
            EXPECT_EQ(model_dump(model_of_ansi(ansi)), expected) << "ANSI";
        }
    }
}

// What the programs above show, so that a fault shared by every path shows too.
TEST(ByteAnalysis, WhatTheTextsShow) {
    const std::vector<program_case> cases = programs();
    const auto model = [&](std::size_t k) { return model_of_utf8(utf8_from_utf16(cases[k].source, invalid_code::kept)); };
    const xref_model accents = model(0);
    // In UTF-8 the é before x takes two bytes, so a count of bytes would put x at column 4 instead
    // of 3.
    EXPECT_EQ(positions_of(accents, "!", "x"), "1:3+1 1:17+1 ") << "columns count UTF-16 units";
    EXPECT_EQ(positions_of(accents, "!", "t"), "1:12+1 ");
    EXPECT_EQ(positions_of(accents, "Caf\xc3\xa9\xe2\x82\xac", "b"), "3:5+1 ");
    EXPECT_EQ(positions_of(accents, "!", "Caf"), "5:1+3 ") << "a word ends before a character beyond ASCII";
    const xref_model wide = model(1);
    EXPECT_EQ(positions_of(wide, "!", "z"), "1:14+1 ") << "an emoji takes two units";
    // The literal is split because f is a hex digit and would otherwise be read as part of the
    // escape \x80; the names ending in "elvin" below are split for the same reason.
    EXPECT_EQ(positions_of(wide, "\xf0\x9f\x98\x80" "f", "q"), "3:6+1 ");
    EXPECT_EQ(positions_of(wide, "!", "f"), "5:3+1 ");
    const xref_model carriage_returns = model(2);
    EXPECT_EQ(carriage_returns.line_count, 4);
    EXPECT_EQ(rows_of(carriage_returns), (std::vector<std::string>{"Global|ab||1 ", "!|abcd|***|3 ", "!|cd|***|2 ",
                                                                   "!|ef|***|3 ", "!|x|***|4 "}));
    // Without its CRs the line reads "abcd = 2 : éef = 3", which puts é at 12 and ef at 13.
    EXPECT_EQ(positions_of(carriage_returns, "!", "ef"), "3:13+2 ") << "columns of the line without its CRs";
    // The CR after the last LF does not begin a second line.
    EXPECT_EQ(model(3).line_count, 1);
    EXPECT_EQ(rows_of(model(4)), (std::vector<std::string>{"!|a|***|1 ", "!|b|***|1 ", "!|c|***|5 ", "s\0t||Fn|3 "s,
                                                             "s\0t|s|***|3 "s, "s\0t|t|***|3 "s}))
        << "a zero character ends a word, not a procedure's name";
    // Where the platform's case mapping takes them to ASCII letters (ICU
    // does; Wine's CharLowerW does not), the line and the name follow.
#ifndef _WIN32
    ASSERT_EQ(lower(u"\u0130\u212A"), u"ik");
#endif
    // Where the mapping differs, cases 5 and 6 are still compared with their UTF-16 text in the
    // test above; only these fixed rows are passed over.
    if (lower(u"\u0130\u212A") == u"ik") {
        EXPECT_EQ(rows_of(model(5)), (std::vector<std::string>{"Global|y||1 3 ", "!|D|***|1 ", "!|DXM|***|2 ", "!|M|***|1 ",
                                                                 "!|u|***|2 ", "!|x|***|1 3 "}))
            << "v is declared at the main level, where a declaration makes no entry";
        EXPECT_EQ(rows_of(model(6)), (std::vector<std::string>{"!|elvin|***|4 ", "!|kelvin|Fn|3 ", "\xe2\x84\xaa" "elvin||Fn|1 ",
                                                               "\xe2\x84\xaa" "elvin|elvin|***|1 ", "\xe2\x84\xaa" "elvin|t|***|1 "}))
            << "its name is a call, while the word of its header is not the name";
    }
    EXPECT_EQ(model(7).procedures.size(), 1u);
    // The lone surrogate in the procedure's name is shown as U+FFFD, the three bytes in the
    // expected scope. The one between y and z counts as one unit, so z stands at column 5.
    EXPECT_EQ(positions_of(model(7), "f\xef\xbf\xbdg", "z"), "3:5+1 ");
}

TEST(ByteAnalysis, EveryThreadCountGivesTheModelOfOne) {
    // Large enough for several shares of lines (8192 a share) and of bytes
    // (1 MB a share), with characters beyond ASCII and CRs inside lines.
    const std::string generated = generate_program(80'000, 11);
    text source;
    std::size_t line = 0;
    for (std::size_t at = 0; at < generated.size();) {
        // Each generated line has to end in LF, since the part stops at `lf` and the next one
        // starts right after it.
        const std::size_t lf = generated.find('\n', at);
        const std::string_view part(generated.data() + at, lf - at);
        // The periods 5, 7 and 3 share no factor, so each mix of prefix, suffix and line end comes
        // up within 105 lines.
        if (line % 5 == 0) source += u"\u00e9";
        // Widens each byte to one UTF-16 unit, which is right for ASCII only.
        source.append(part.begin(), part.end());
        // A single-byte code page must hold these characters too, or the assertion on with_ansi
        // below fails.
        if (line % 7 == 0) source += u" : \u00e0b\r = \u00ff\u20ac\u0160";
        source += line % 3 == 0 ? u"\r\n" : u"\n";
        at = lf + 1;
        ++line;
    }
    const std::string expected = model_dump(analyse_program(source, test_keywords(), analysis_options{.threads = 1}));
    const std::string utf8 = utf8_from_utf16(source, invalid_code::kept);
    std::string ansi;
    const bool with_ansi = ansi_form(source, ansi);
    // More than 2 MB makes at least three shares of bytes, so words and lines near the cuts are
    // put to the test.
    ASSERT_GT(utf8.size(), 2u << 20);
    if (single_byte_ansi_characters() != nullptr) {
        // Otherwise a failed conversion would quietly leave out the ANSI half.
        ASSERT_TRUE(with_ansi);
    }
    // One thread is run as well, which tells a fault of the byte path from one of the sharing.
    for (int threads : {1, 2, 8}) {
        // Compared inside EXPECT_TRUE, as EXPECT_EQ would print both huge dumps on a failure.
        EXPECT_TRUE(model_dump(model_of_utf8(utf8, threads)) == expected) << threads << " threads, UTF-8";
        if (with_ansi) {
            EXPECT_TRUE(model_dump(model_of_ansi(ansi, threads)) == expected) << threads << " threads, ANSI";
        }
    }
}

}  // namespace
}  // namespace zp
