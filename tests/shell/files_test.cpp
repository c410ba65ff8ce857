// Reading sources, the extension rule, report files and the dialog rules.

#include <gtest/gtest.h>

#include <array>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "shell/file_dialog.h"
#include "files/include_files.h"
#include "files/native_name.h"
#include "files/platform_files.h"
#include "files/relative_names.h"
#include "files/report_file.h"
#include "files/source_file.h"
#include "text/utf8_code.h"
#include "shell_fixture.h"

namespace zp {
namespace {

// The platform's path rules: roots, separators and letter case.
TEST(PathRules, RootsSeparatorsAndLetterCase) {
    // A root is the part of a path that ".." cannot climb above, counted in characters. On Windows
    // `\\server\share\x` gives 2 + 6 + 1 + 5 + 1 = 15, taking in the separator after the share;
    // `//srv/s` has no such separator and stops at 7; `C:x` names a drive without a separator, so
    // it gives 2. Elsewhere a backslash or a drive letter is an ordinary part of a name, and a
    // double leading slash still counts as 1.
    struct { text_view path; std::size_t root; } roots[] = {
#ifdef _WIN32
        {u"/usr/x", 1}, {u"\\x", 1},  {u"C:\\x", 3}, {u"c:/x", 3}, {u"C:x", 2}, {u"\\\\server\\share\\x", 15},
        {u"//srv/s", 7}, {u"x/y", 0}, {u"", 0},
#else
        {u"/usr/x", 1}, {u"\\x", 0}, {u"C:\\x", 0}, {u"c:/x", 0}, {u"//srv/s", 1}, {u"x/y", 0}, {u"", 0},
#endif
    };
    for (const auto& c : roots) EXPECT_EQ(path_root_length(c.path), c.root) << utf8_bytes(c.path);
#ifdef _WIN32
    EXPECT_EQ(path_separator(), u'\\');
    EXPECT_TRUE(is_path_separator(u'/'));
#else
    EXPECT_EQ(path_separator(), u'/');
    EXPECT_FALSE(is_path_separator(u'\\'));
#endif
    EXPECT_TRUE(is_path_separator(path_separator()));
    // The expected value comes from file_names_ignore_case, not a constant, so the comparison of
    // paths and the reported platform rule cannot drift apart. The two checks after it hold under
    // either rule.
    EXPECT_EQ(same_path_text(u"/Work/A", u"/work/a"), file_names_ignore_case());
    EXPECT_TRUE(same_path_text(u"/work/a", u"/work/a"));
    EXPECT_FALSE(same_path_text(u"/work/a", u"/work/b"));
}

// The names here need not exist: the result is worked out from the two texts. Folders shared from
// the start drop out, each remaining folder of the main file becomes "..", and the rest of the
// file's path follows. For `/w/shared/x.inc` seen from `/w/app/main.bas`, `/w` is shared, `app`
// turns into one "..", and the result is `../shared/x.inc`. Where no such way exists the name
// comes back unchanged.
TEST(RelativeFileNames, FromTheMainFilesFolder) {
    struct example { text file, main, shown; };
    const example table[] = {
        {u"/home/ann/robot/main.bas", u"/home/ann/robot/main.bas", u"main.bas"},
        {u"/home/ann/robot/lib/motor.inc", u"/home/ann/robot/main.bas", u"lib/motor.inc"},
        {u"/home/ann/shared.inc", u"/home/ann/robot/main.bas", u"../shared.inc"},
        {u"/w/shared/x.inc", u"/w/app/main.bas", u"../shared/x.inc"},
        {u"/x/y.inc", u"/w/main.bas", u"../x/y.inc"},
        {u"lib/x.inc", u"main.bas", u"lib/x.inc"},
        {u"x.inc", u"dir/main.bas", u"../x.inc"},
        {u"../lib.inc", u"../main.bas", u"lib.inc"},
        {u"x.inc", u"../main.bas", u"x.inc"},  // the way from above ".." is not known
        {u"D:/x.inc", u"C:/w/main.bas", u"D:/x.inc"},  // another drive
        {u"C:/w/lib/x.inc", u"C:/w/main.bas", u"lib/x.inc"},
    };
    for (const example& e : table) EXPECT_EQ(relative_file_name(e.file, e.main), e.shown) << utf8_from_utf16(e.file);
}

using testing::temporary_folder;

// The bytes are a std::string because the cases hold zeros in the middle, so each of those
// literals is given with its length; without it the string would end at the first zero. The
// expected text can be a plain pointer, since no zero character survives the reading.
struct zero_case {
    std::string bytes;
    const char16_t* text;
};

// The devices pad the programs they save with zero bytes, and older ones
// with Ctrl-Z: every zero and Ctrl-Z character is left out, wherever it
// stands, and the rest is the text.
TEST(SourceFile, ZeroAndCtrlZCharactersAreLeftOut) {
    const std::string saved = "Sub a\r\nEnd Sub\r\n";
    // Where a literal is split in two, as in "\x1a" "b", the split keeps the b from being read as
    // another digit of the hex escape. In the longer UTF-8 case C3 A9 gives one character, but the
    // later C3 and A9 have zeros between them and so become two replacement characters instead of
    // joining up. In the last case the unit 1A1A stays because the comparison is made on whole
    // UTF-16 units, not on their bytes.
    const zero_case cases[] = {
        {"", u""},
        {std::string("ab\0cd", 5), u"abcd"},
        {std::string("ab\0", 3), u"ab"},
        {std::string("ab\0cd\0", 6), u"abcd"},
        {std::string("\0", 1), u""},
        {std::string("\0\0", 2), u""},
        {saved + std::string(4096 - saved.size(), '\0'), u"Sub a\r\nEnd Sub\r\n"},
        {std::string("\xe9\0\0x", 4), u"\u00e9x"},
        {std::string("\xEF\xBB\xBF\xC3\xA9\0\0\xC3\0\0\xA9", 11), u"\u00e9\ufffd\ufffd"},  // a zero ends a UTF-8 sequence
        {std::string("a\r\nb\r\n", 6), u"a\r\nb\r\n"},
        {"\xEF\xBBx\xE9", u"\u00ef\u00bbx\u00e9"},  // a mark cut short is ANSI text
        {"\xEF\xBB\xBF", u""},
        {"\xFF", u"\u00ff"},
        {"\xFE\xFF", u""},
        {std::string("\xFF\xFEx\0\0\0y\0z", 9), u"xy"},  // UTF-16: zero units go, an odd last byte is dropped
        {std::string("\xFE\xFF\0x\0\0\x20\xAC", 8), u"x\u20ac"},
        {"End CSub\x1a\x1a\x1a", u"End CSub"},
        {std::string("a\x1a\0\x1a" "b\r\n\x1a", 8), u"ab\r\n"},
        {"\xe9\x1ax", u"\u00e9x"},
        {"\xEF\xBB\xBF\xC3\x1a\xA9", u"\ufffd\ufffd"},  // and Ctrl-Z ends a UTF-8 sequence, as a zero does
        {std::string("\xFF\xFEx\0\x1a\0y\0\x1a\x1a", 10), u"xy\u1a1a"},  // only the unit 1A is Ctrl-Z
    };
    temporary_folder folder;
    for (const zero_case& c : cases) {
        folder.write("source.bas", c.bytes);
        EXPECT_EQ(read_source_file(folder.file("source.bas")).source, text(c.text)) << c.bytes;
        // Fed in one-byte chunks the rule gives the same text.
        source_reader reader;
        // Single-byte chunks cut through the mark, through UTF-8 sequences and through UTF-16
        // units, so the reader has to carry an unfinished piece from one feed to the next. A
        // change that decides anything from one chunk alone shows up here.
        for (char b : c.bytes) reader.feed(std::string_view(&b, 1));
        EXPECT_EQ(reader.result(), text(c.text));
    }
}

// looks_binary is a remark beside the text, not a refusal: the source is still decoded as usual. A
// share of one odd control character in 32 is already enough to set it.
TEST(SourceFile, BinaryLookingFilesAreStillReadByTheRule) {
    struct binary_case {
        std::string bytes;
        bool binary;
    };
    // Tab, form feed, line ends and the closing Ctrl-Z must not count as odd characters. The
    // program is only 30 bytes long, so a single one of them counted would give 1 in 30, above the
    // 1 in 32 that is flagged further down.
    const std::string program = "sub s\r\n\tprint \"x\"\f\r\nend sub\r\n\x1a";
    std::string one_zero_in_two(20, 'a');
    one_zero_in_two += std::string(20, '\0');
    std::string one_in_thirty_two(31, 'a');
    one_in_thirty_two += '\x01';
    const binary_case cases[] = {
        {"", false},
        {program, false},
        {one_zero_in_two, false},  // zero bytes do not count
        {std::string(31, '\x1a') + "\x01", true},  // nor Ctrl-Z
        {one_in_thirty_two, true},
        {std::string("MZ\x90\0\x03\0\0\0\x04\0", 10), true},
        {std::string("x = 1\n\x7f\x1b", 8), true},
        {std::string("\xFF\xFEx\0 \0=\0 \0" "1\0\n\0", 14), false},  // UTF-16: its zero bytes are text
        {std::string("\xEF\xBB\xBF\x01\x02", 5), true},
    };
    temporary_folder folder;
    for (const binary_case& c : cases) {
        folder.write("source.bas", c.bytes);
        const loaded_source loaded = read_source_file(folder.file("source.bas"));
        EXPECT_EQ(loaded.looks_binary, c.binary) << c.bytes;
        source_reader reader;
        reader.feed(c.bytes);
        // The flagged files must give the same text as the reader fed directly, which shows that
        // the flag has no influence on the decoding.
        EXPECT_EQ(loaded.source, reader.result());
    }
    EXPECT_FALSE(read_source_file(folder.file("missing.bas")).looks_binary);
}

// The same program saved as Windows-1252, as UTF-8 with a mark and as UTF-16
// (both byte orders) with a mark reads as the same text.
TEST(SourceFile, ByteOrderMarksChooseTheEncoding) {
    // The euro sign tells the encodings apart better than the accented letter does: it is the byte
    // 80 in Windows-1252, three bytes in UTF-8 and the unit 20AC in UTF-16. Reading the ANSI bytes
    // as Latin-1 would get the letter right and the euro sign wrong.
    const text program = u"Sub Caf\u00e9(x)\r\n  Print \"\u20ac\", x\r\nEnd Sub\r\n";
    std::string utf16le = "\xFF\xFE", utf16be = "\xFE\xFF";
    for (char16_t unit : program) {
        // The units are taken apart by shifting, so the files come out the same whatever byte
        // order the machine has. The unit 20AC is written as AC 20 in the first string and as 20
        // AC in the second.
        utf16le += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        utf16be += {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
    }
    const std::string saved[] = {ansi_bytes(program), "\xEF\xBB\xBF" + testing::utf8(program), utf16le, utf16be};
    temporary_folder folder;
    for (const std::string& bytes : saved) {
        folder.write("source.bas", bytes);
        EXPECT_EQ(read_source_file(folder.file("source.bas")).source, program) << bytes;
        source_reader reader;
        for (char b : bytes) reader.feed(std::string_view(&b, 1));
        EXPECT_EQ(reader.result(), program) << "one byte at a time: " << bytes;
    }
}

// The bytes an analysis of bytes reads: an ANSI file as it is, its zero
// bytes dropped, where the code page has a character for each byte; a UTF-8
// file that is valid as it is after its mark; any other file as the UTF-8
// of its text. Either way they stand for the text `result` gives.
TEST(SourceFile, TheBytesForTheAnalysisAreTheFileWhereTheyCanBe) {
    // How the bytes come: the file's own (after the mark), or the UTF-8 of
    // the text, whose faults the platform's decoder decides.
    enum class kind { ansi, as_is, converted };
    // One case gives a file's bytes, the way they should be taken and the bytes expected. An empty
    // `bytes` in a converted case means that the number of replacement characters is left to the
    // platform's decoder, so only the computed comparison applies there.
    struct bytes_case {
        std::string file;
        kind taken;
        std::string bytes;  // what stays of the file's own bytes; for converted, the UTF-8 where no fault decides it
    };
    std::string every_high_byte;
    // The counter is an int because a signed char could not reach 0x100 and the loop would not
    // end. The 128 values from 80 to FF are the half of the code page outside ASCII, where passing
    // bytes through unchanged is not obvious.
    for (int b = 0x80; b < 0x100; ++b) every_high_byte.push_back(static_cast<char>(b));
    const bytes_case cases[] = {
        {"", kind::ansi, ""},
        {std::string("Caf\xe9\0\0 x\r\n\0", 10), kind::ansi, "Caf\xe9 x\r\n"},
        {std::string("a\0b", 3), kind::ansi, "ab"},
        {"x = \"" + every_high_byte + "\"\n", kind::ansi, "x = \"" + every_high_byte + "\"\n"},
        {"\xEF\xBB\xBF" "Caf\xC3\xA9 \xF0\x9F\x98\x80\n", kind::as_is, "Caf\xC3\xA9 \xF0\x9F\x98\x80\n"},
        {std::string("\xEF\xBB\xBF" "a\0b", 6), kind::as_is, "ab"},
        {"\xEF\xBB\xBFx\xE9y", kind::converted, ""},
        {std::string("\xEF\xBB\xBF\xC3\0\xA9", 6), kind::converted, ""},  // a zero ends a sequence
        {std::string("\xEF\xBB\xBF\xC3\xA9\0\0x", 8), kind::converted, "\xC3\xA9x"},  // the zero after a character goes
        {"\xEF\xBB\xBF\xED\xA0\x80", kind::converted, ""},  // no surrogate in UTF-8
        {std::string("\xFF\xFEx\0\xE9\0", 6), kind::converted, "x\xC3\xA9"},
        {std::string("\xFF\xFE\0\xD8x\0", 6), kind::converted, "\xED\xA0\x80x"},  // a lone surrogate is kept
        {std::string("\xFE\xFF\0x\x20\xAC\xD8\x3D\xDE\x00", 10), kind::converted, "x\xE2\x82\xAC\xF0\x9F\x98\x80"},
    };
    // This is null where the platform's ANSI code page does not map each byte to one character.
    // The ANSI cases are then expected as UTF-8 like the converted ones, which is why
    // `single_byte` below tests the pointer as well as the kind.
    const std::array<char16_t, 256>* characters = single_byte_ansi_characters();
    temporary_folder folder;
    for (const bytes_case& c : cases) {
        SCOPED_TRACE(c.file);
        source_reader reader;
        for (char b : c.file) reader.feed(std::string_view(&b, 1));
        // The text is asked for first and the bytes afterwards from the same reader, so taking the
        // result must leave what has been read in place.
        const text expected_text = reader.result();
        byte_encoding encoding = byte_encoding::utf8;
        const std::string bytes = reader.result_bytes(encoding);
        const bool single_byte = c.taken == kind::ansi && characters != nullptr;
        EXPECT_EQ(encoding, single_byte ? byte_encoding::single_byte : byte_encoding::utf8);
        const bool own_bytes = single_byte || c.taken == kind::as_is;
        // A lone surrogate has no valid UTF-8 form, so the conversion is told to keep it: the unit
        // D800 becomes ED A0 80. With a replacement character instead, widening the bytes again
        // would not give the expected text.
        EXPECT_EQ(bytes, own_bytes ? c.bytes : utf8_from_utf16(expected_text, invalid_code::kept));
        if (c.taken == kind::converted && !c.bytes.empty()) {
            EXPECT_EQ(bytes, c.bytes);
        }
        // This is the property that callers depend on: the bytes, their encoding and the character
        // table together lead back to the text. The table goes along only for single-byte sources;
        // for UTF-8 the pointer is null.
        EXPECT_EQ(widened(byte_source{bytes, encoding, single_byte ? characters : nullptr}, bytes), expected_text);
        folder.write("source.bas", c.file);
        const loaded_bytes loaded = read_source_file_bytes(folder.file("source.bas"));
        EXPECT_EQ(loaded.bytes, bytes);
        EXPECT_EQ(loaded.encoding, encoding);
        EXPECT_TRUE(loaded.failure.empty());
    }
    EXPECT_FALSE(read_source_file_bytes(folder.file("missing.bas")).failure.empty());
}

// An empty name is not an error and gives an empty text with an empty failure. A missing file or a
// folder gives an empty text too, but with a reason, so a caller has to look at `failure` to tell
// these from an empty file.
TEST(SourceFile, UnreadableSourcesGiveTheEmptyTextAndAReason) {
    temporary_folder folder;
    EXPECT_EQ(read_source_file(u"").source, u"");
    EXPECT_EQ(read_source_file(u"").failure, u"");

    const loaded_source missing = read_source_file(folder.file("missing.bas"));
    EXPECT_EQ(missing.source, u"");
    EXPECT_FALSE(missing.failure.empty());

    const loaded_source folder_itself = read_source_file(folder.name());
    EXPECT_EQ(folder_itself.source, u"");
    EXPECT_FALSE(folder_itself.failure.empty());
}

// The size has to be checked before the content is read, and a device has to be refused by its
// type, because its size says nothing about how much it will deliver.
TEST(SourceFile, DevicesAndFilesOverTheLimitAreRefusedUnread) {
    temporary_folder folder;
    folder.write("big.bas", "sub a\n");
    std::filesystem::resize_file(folder.path("big.bas"), source_byte_limit + 1);  // sparse: nothing to read
    EXPECT_EQ(read_source_file(folder.file("big.bas")).failure, source_too_large_reason);
    // The main file is not written in this test: the roots follow from the folder in its path, so
    // it need not exist.
    const std::vector<text> roots = include_roots(folder.file("main.bas"), {});
    // An included file is part of a whole program, which holds fewer characters than a file may.
    std::filesystem::resize_file(folder.path("big.bas"), max_program_characters + 1);
    const included_file big = read_include_file(folder.file("big.bas"), roots);
    EXPECT_TRUE(big.too_large);
    EXPECT_EQ(big.source, u"");
    // The limit is inclusive: a file of exactly max_program_characters bytes is accepted, and one
    // byte more is too large.
    std::filesystem::resize_file(folder.path("big.bas"), max_program_characters);
    EXPECT_FALSE(read_include_file(folder.file("big.bas"), roots).too_large);
    // Six bytes are the length of "sub a\n". Growing and shrinking the file left its first bytes
    // alone, so the original text comes back, without the padding zeros.
    std::filesystem::resize_file(folder.path("big.bas"), 6);
    EXPECT_EQ(read_include_file(folder.file("big.bas"), roots).source, u"sub a\n");
#ifndef _WIN32
    // Reading this device would not reach an end, so the refusal must come from the kind of file
    // and not from a count kept while reading.
    EXPECT_EQ(read_source_file(u"/dev/zero").failure, source_is_device_reason);
#endif
    EXPECT_FALSE(read_include_file(folder.name(), roots).failure.empty());
    // An empty include name is a failure, unlike an empty name given to read_source_file, which
    // stays without a reason.
    EXPECT_FALSE(read_include_file(u"", roots).failure.empty());
}

// The roots start with the main file's folder, and further folders can be added. Both the reading
// and the refusal check compare where a file lies with these roots and give the same reason, so a
// caller can ask include_refusal first without reading anything.
TEST(IncludeFile, OnlyFilesInsideTheIncludeRootsAreRead) {
    temporary_folder program, elsewhere;
    std::filesystem::create_directories(program.path("lib"));
    program.write("lib/a.inc", "sub a\n");
    elsewhere.write("secret.inc", "secret\n");
    const std::vector<text> roots = include_roots(program.file("main.bas"), {});
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(read_include_file(program.file("lib/a.inc"), roots).source, u"sub a\n");
    EXPECT_EQ(read_include_file(elsewhere.file("secret.inc"), roots).failure, outside_roots_reason);
    // Up and out by "..", the way a name such as "../../etc/passwd" would.
    const text climbing = normalised_path(program.name() + u"lib/../../" +
                                          text(elsewhere.path("").parent_path().filename().u16string()) +
                                          u"/secret.inc");
    // With a root `/t/p/` the name `/t/p/lib/../../e/secret.inc` comes down to `/t/e/secret.inc`.
    // The unresolved name begins with the root's text although the file lies outside, so a
    // comparison of beginnings is meaningful only once the ".." parts are settled.
    EXPECT_EQ(read_include_file(climbing, roots).failure, outside_roots_reason);
    EXPECT_EQ(include_refusal(elsewhere.file("secret.inc"), roots), outside_roots_reason);
    // A file that does not exist yet is judged by where it would lie, including folders still to
    // be made. This lets a new file of the program pass while one elsewhere is refused, before
    // either is created.
    EXPECT_EQ(include_refusal(elsewhere.file("not/made/yet.inc"), roots), outside_roots_reason);
    EXPECT_EQ(include_refusal(program.file("lib/a.inc"), roots), u"");
    EXPECT_EQ(include_refusal(program.file("not/made/yet.inc"), roots), u"") << "a new file of the program";

    const std::vector<text> both = include_roots(program.file("main.bas"), {elsewhere.name()});
    EXPECT_EQ(read_include_file(elsewhere.file("secret.inc"), both).source, u"secret\n");
    EXPECT_EQ(include_refusal(elsewhere.file("secret.inc"), both), u"");
    // An extra folder that does not exist adds no root, so just the main file's folder remains.
    EXPECT_EQ(include_roots(program.file("main.bas"), {program.file("no such folder")}).size(), 1u);
}

#ifndef _WIN32
// A link is judged by the place it leads to, not by the place of its own name. For the link to a
// device the roots are checked first, so the reason is that it lies outside and not that it is no
// regular file.
TEST(IncludeFile, LinksOutOfTheRootsAndFilesThatAreNotRegularAreRefusedWithoutWaiting) {
    temporary_folder program, elsewhere;
    elsewhere.write("secret.inc", "secret\n");
    std::filesystem::create_symlink(elsewhere.path("secret.inc"), program.path("link.inc"));
    std::filesystem::create_symlink("/dev/zero", program.path("zero.inc"));
    const std::vector<text> roots = include_roots(program.file("main.bas"), {});
    EXPECT_EQ(read_include_file(program.file("link.inc"), roots).failure, outside_roots_reason);
    EXPECT_EQ(include_refusal(program.file("link.inc"), roots), outside_roots_reason);
    EXPECT_EQ(read_include_file(program.file("zero.inc"), roots).failure, outside_roots_reason);
    EXPECT_EQ(read_include_file(u"/proc/self/environ", roots).failure, outside_roots_reason);
    // With `/` as the root the device lies inside, so the check of the roots can no longer refuse
    // it and the check for a regular file has to.
    EXPECT_EQ(read_include_file(u"/dev/null", include_roots(u"/main.bas", {})).failure, not_regular_file_reason)
        << "a device, even with / as the root";

    // A FIFO with a writer that never writes: reading it would wait for ever.
    ASSERT_EQ(::mkfifo(program.path("fifo.inc").c_str(), 0600), 0);
    // Opening the FIFO for both reading and writing lets this open succeed on Linux without
    // another process at the other end, and it keeps a writer present while the first check runs.
    const int writer = ::open(program.path("fifo.inc").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(read_include_file(program.file("fifo.inc"), roots).failure, not_regular_file_reason);
    ::close(writer);
    // With the writer closed, an ordinary open for reading would itself wait for one to appear.
    // The refusal therefore must not depend on a blocking open.
    EXPECT_EQ(read_include_file(program.file("fifo.inc"), roots).failure, not_regular_file_reason) << "no writer";
}
#endif

// The devices' file system ignores letter case: a name is looked for as
// written first, then component by component among each folder's entries.
TEST(IncludeFile, ANameNotFoundAsWrittenIsFoundIgnoringLetterCase) {
    temporary_folder program;
    std::filesystem::create_directories(program.path("Lib/Sounds"));
    program.write("Lib/Sounds/xd_sounds.inc", "sub s\n");
    program.write("Lib/exact.inc", "exact\n");
    program.write("Lib/eXact.inc", "other\n");
    program.write("TWO.inc", "a\n");
    program.write("Two.inc", "b\n");
    const std::vector<text> roots = include_roots(program.file("main.bas"), {});
    const text base = program.name();
#ifndef _WIN32
    // In `lib/eXact.inc` the folder is found by ignoring case, yet inside it the exact spelling
    // still wins over `exact.inc`, so there is no ambiguity. The exact name is preferred in each
    // folder along the way, not just for the path as a whole.
    const struct {
        const char16_t* written;
        const char16_t* found;  // empty: found as written, or not at all
        const char* source;
    } cases[] = {
        {u"Lib/Sounds/xd_Sounds.inc", u"Lib/Sounds/xd_sounds.inc", "sub s\n"},
        {u"lib/SOUNDS/XD_SOUNDS.INC", u"Lib/Sounds/xd_sounds.inc", "sub s\n"},  // every component
        {u"Lib/exact.inc", u"", "exact\n"},                                       // the exact name first
        {u"lib/eXact.inc", u"Lib/eXact.inc", "other\n"},                          // a folder's case, the file exact
        {u"Lib/Sounds/none.inc", u"", ""},
    };
    for (const auto& c : cases) {
        const included_file got = read_include_file(base + c.written, roots);
        // An empty found_path has two meanings, found as written or not found at all; `failure`
        // tells them apart. A filled one gives the real spelling, so that the file can be named as
        // it is stored.
        EXPECT_EQ(got.found_path, *c.found ? base + c.found : text()) << utf8_bytes(c.written);
        EXPECT_EQ(utf8_bytes(got.source), c.source) << utf8_bytes(c.written);
        EXPECT_EQ(got.failure.empty(), *c.source != '\0') << utf8_bytes(c.written);
    }
    // Neither spelling is exact and both match, so the name is refused rather than one file being
    // picked. Folder entries come in no fixed order, but the message must: `TWO.inc` stands before
    // `Two.inc` because a capital W sorts before a small one.
    const included_file two = read_include_file(base + u"two.inc", roots);
    EXPECT_EQ(two.failure, u"the name matches several files when letter case is ignored: " + base + u"TWO.inc, " + base +
                               u"Two.inc");
    EXPECT_EQ(match_letter_case(base + u"lib/none/x.inc").path, u"") << "a component that matches nothing";
#else
    // Where the system ignores letter case itself, the exact open succeeds: nothing to note.
    const included_file got = read_include_file(base + u"lib\\sounds\\XD_SOUNDS.INC", roots);
    EXPECT_EQ(got.source, u"sub s\n");
    EXPECT_EQ(got.found_path, u"");
#endif
}

// The identity lets one file be recognised under several names, through folder links, hard links
// or, on Windows, another letter case. It belongs to the file and not to its content, so `b.inc`
// with the same text has a different one, and a file that is not found has none.
TEST(IncludeFile, AFileHasOneIdentityWhateverPathLeadsToIt) {
    temporary_folder program;
    program.write("a.inc", "a\n");
    program.write("b.inc", "a\n");
    std::filesystem::create_hard_link(program.path("a.inc"), program.path("hard.inc"));
#ifndef _WIN32
    // The link points to its own folder, so `d/d/./a.inc` passes through it twice and still ends
    // at `a.inc`. Comparing path texts could not show that they are the same.
    std::filesystem::create_directory_symlink(".", program.path("d"));
    const char* other_paths[] = {"d/a.inc", "d/d/./a.inc", "hard.inc"};
#else
    const char* other_paths[] = {"A.INC", "hard.inc"};  // the system ignores letter case
#endif
    const std::vector<text> roots = include_roots(program.file("main.bas"), {});
    const text a = read_include_file(program.file("a.inc"), roots).identity;
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(file_identity(program.file("a.inc")), a);
    for (const char* other : other_paths) EXPECT_EQ(read_include_file(program.file(other), roots).identity, a) << other;
    EXPECT_NE(read_include_file(program.file("b.inc"), roots).identity, a) << "same text, another file";
    EXPECT_EQ(read_include_file(program.file("none.inc"), roots).identity, u"");
}

struct extension_case {
    const char16_t* chosen;
    const char16_t* extension;
    const char16_t* written;
};

TEST(ReportFile, ExtensionRule) {
    // Dots in folder names and a dot that begins the file name do not start an extension. Where
    // none is found, ".txt" is appended to the name as it stands, so `notes.` becomes
    // `notes..txt`. Both kinds of slash separate folders here on each platform, which keeps the
    // results independent of where the test runs.
    const extension_case cases[] = {
        {u"notes", u"", u"notes.txt"},
        {u"notes.csv", u"csv", u"notes.csv"},
        {u"notes.", u"", u"notes..txt"},
        {u"C:\\my.dir\\notes", u"", u"C:\\my.dir\\notes.txt"},
        {u"/home/u/my.dir/notes", u"", u"/home/u/my.dir/notes.txt"},
        {u"1.2 final", u"", u"1.2 final.txt"},
        {u".profile", u"", u".profile.txt"},
        {u"dir\\.hidden", u"", u"dir\\.hidden.txt"},
        {u"a.b\"c", u"b", u"a.b\"c"},
        {u"a.\"c", u"", u"a.\"c.txt"},
        {u"archive.tar.gz", u"gz", u"archive.tar.gz"},
    };
    for (const extension_case& c : cases) {
        EXPECT_EQ(path_extension(c.chosen), text(c.extension)) << testing::utf8(c.chosen);
        EXPECT_EQ(report_file_name(c.chosen), text(c.written)) << testing::utf8(c.chosen);
    }
}

TEST(ReportFile, BytesAndWriting) {
    temporary_folder folder;
    // The text in the ANSI code page, then CR LF.
    const struct {
        text whole;
        std::string bytes;
    } cases[] = {{u"", "\r\n"}, {u"a\r\n", "a\r\n\r\n"}, {u"caf\u00e9\r\n\u20ac", "caf\xE9\r\n\x80\r\n"}};
    for (const auto& c : cases) {
        ASSERT_EQ(write_report_file(folder.file("bytes.txt"), c.whole), u"");
        EXPECT_EQ(folder.read("bytes.txt"), c.bytes) << testing::utf8(c.whole);
    }

    // The second report is much shorter than the first, so anything left of the old content after
    // the new end would show.
    folder.write("report.txt", std::string(1000, 'x'));
    EXPECT_EQ(write_report_file(folder.file("report.txt"), u"short"), u"");
    EXPECT_EQ(folder.read("report.txt"), "short\r\n");

    const text failure = write_report_file(folder.file("no-such-folder/report.txt"), u"x");
    EXPECT_FALSE(failure.empty());
}

// The writer collects the report in a temporary file and puts it in the place of the old one on
// commit. Until then a reader sees the complete old report. Both abandon and the destruction of an
// uncommitted writer remove the temporary file.
TEST(ReportFile, TheOldFileStaysUntilTheNewOneIsComplete) {
    temporary_folder folder;
    folder.write("report.txt", "old report\r\n");
    {
        report_file_writer writer;
        ASSERT_EQ(writer.open_file(folder.file("report.txt")), u"");
        writer.append(u"half a ");
        EXPECT_EQ(folder.read("report.txt"), "old report\r\n");
        EXPECT_EQ(folder.entries().size(), 2u) << "the new report goes to a temporary file beside it";
        writer.abandon();
    }
    EXPECT_EQ(folder.read("report.txt"), "old report\r\n");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.txt"});
    {
        report_file_writer writer;
        ASSERT_EQ(writer.open_file(folder.file("report.txt")), u"");
        writer.append(u"half a ");
    }  // dropped without commit, as when the analysis runs out of memory
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.txt"});
    EXPECT_EQ(folder.read("report.txt"), "old report\r\n");

    report_file_writer writer;
    ASSERT_EQ(writer.open_file(folder.file("report.txt")), u"");
    const text smiley = u"\U0001F600";
    writer.append(u"new ");
    // Converted on their own, the two halves would each be an invalid character. The writer has to
    // hold back a leading half until the next piece arrives, so that the bytes equal those of the
    // whole character converted at once.
    writer.append(smiley.substr(0, 1));  // a surrogate pair split between pieces is still one character
    writer.append(smiley.substr(1));
    writer.append(std::u16string(200000, u'x'));
    EXPECT_EQ(writer.commit(), u"");
    // No CR LF follows the text here: the writer stores just what was appended, and the closing
    // line end seen in the other tests is added by write_report_file. The comparison sits inside
    // EXPECT_TRUE so that a mismatch does not print 200000 characters.
    EXPECT_TRUE(folder.read("report.txt") == "new " + ansi_bytes(smiley) + std::string(200000, 'x'));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.txt"});

    EXPECT_NE(write_report_file(folder.name(), u"x"), u"") << "a folder is not replaced";
}

TEST(FileDialog, DefaultPathSplit) {
    struct split_case {
        const char16_t* default_path;
        char16_t separator;
        const char16_t* folder;
        const char16_t* name;
    };
    // The separator is passed in, so the Windows paths can be tested on each platform. The folder
    // comes back without its closing separator. A proposed name with a character that is not
    // allowed is dropped while its folder is kept: `C:\Data\a:b` still starts in `C:\Data`, with
    // no name filled in.
    const split_case cases[] = {
        {u"C:\\Data\\", u'\\', u"C:\\Data", u""},
        {u"C:\\Data\\old.bas", u'\\', u"C:\\Data", u"old.bas"},
        {u"old.bas", u'\\', u"", u"old.bas"},
        {u"\\old.bas", u'\\', u"", u""},          // only one backslash, at the start: the name holds it
        {u"", u'\\', u"", u""},
        {u"C:\\Data\\a:b", u'\\', u"C:\\Data", u""},
        {u"C:\\Data\\a\tb", u'\\', u"C:\\Data", u""},
        {u"/home/u/data/", u'/', u"/home/u/data", u""},
        {u"/home/u/a|b.bas", u'/', u"/home/u", u""},
        {u"/home/u/x.bas", u'/', u"/home/u", u"x.bas"},
    };
    for (const split_case& c : cases) {
        const default_path_parts parts = split_default_path(c.default_path, c.separator);
        EXPECT_EQ(parts.starting_folder, text(c.folder)) << testing::utf8(c.default_path);
        EXPECT_EQ(parts.proposed_name, text(c.name)) << testing::utf8(c.default_path);
    }
    for (const char16_t* bad : {u"a\"b", u"a*b", u"a?b", u"a/b", u"a\\b", u"a<b", u"a>b", u"a\x1f"})
        EXPECT_FALSE(allowed_file_name(bad)) << testing::utf8(bad);
    EXPECT_TRUE(allowed_file_name(u"report 1.txt"));
}

TEST(FileDialog, FilterPairs) {
    const std::vector<filter_pair> save = split_filter_text(save_dialog_filter);
    ASSERT_EQ(save.size(), 2u);
    EXPECT_EQ(save[0].label, u"Text (*.txt)");
    EXPECT_EQ(save[0].pattern, u"*.txt;*.csv");
    EXPECT_EQ(save[1].label, u"All files (*.*)");
    EXPECT_EQ(save[1].pattern, u"*.*");
    EXPECT_TRUE(split_filter_text(u"").empty());
    // A label without a pattern after it makes no pair, so the trailing B is left out instead of
    // giving a filter with an empty pattern.
    EXPECT_EQ(split_filter_text(u"A|a|B").size(), 1u);

    const file_dialog_request load = dialog_request(dialog_kind::open, load_dialog_title, u"/data/", load_dialog_filter, u'/');
    EXPECT_EQ(load.title, u"Source Code");
    EXPECT_EQ(load.starting_folder, u"/data");
    EXPECT_EQ(load.proposed_name, u"");
    ASSERT_EQ(load.filters.size(), 2u);
    EXPECT_EQ(load.filters[0].label, u"BAS (*.bas;*.inc)");
    // The pattern lists both letter cases although the label shows one, so files saved with
    // capital extensions are offered even where matching respects case.
    EXPECT_EQ(load.filters[0].pattern, u"*.bas;*.inc;*.BAS;*.INC");
}

#ifndef _WIN32
namespace posix {

namespace fs = std::filesystem;

// fs::status follows links, so for a link this gives the permissions of the file it leads to.
fs::perms permissions(const fs::path& path) { return fs::status(path).permissions(); }

TEST(ReportFilePosix, PermissionsLinksAndReadOnlyFilesAreRespected) {
    temporary_folder folder;
    folder.write("kept.txt", "old");
    // Because a report is replaced by a new file, the old mode is not inherited by itself; the
    // writer has to carry it over. Owner read and write with group read differs from the usual
    // defaults, so a forgotten copy would be noticed.
    fs::permissions(folder.path("kept.txt"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(write_report_file(folder.file("kept.txt"), u"new"), u"");
    EXPECT_EQ(folder.read("kept.txt"), "new\r\n");
    EXPECT_EQ(permissions(folder.path("kept.txt")), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    fs::create_directory(folder.path("real"));
    folder.write("real/target.txt", "old");
    fs::create_symlink("real/target.txt", folder.path("link.txt"));
    // This link leads to a file that does not exist yet, and its target is relative to the folder
    // of the link, not to the working directory. Writing through it must create `real/new.txt` and
    // leave the link in place.
    fs::create_symlink("real/new.txt", folder.path("dangling.txt"));
    fs::create_symlink(folder.path("real/absolute.txt"), folder.path("absolute.txt"));
    ASSERT_EQ(write_report_file(folder.file("link.txt"), u"through"), u"");
    ASSERT_EQ(write_report_file(folder.file("dangling.txt"), u"created"), u"");
    ASSERT_EQ(write_report_file(folder.file("absolute.txt"), u"absolute"), u"");
    EXPECT_TRUE(fs::is_symlink(folder.path("link.txt"))) << "the link stays a link";
    EXPECT_TRUE(fs::is_symlink(folder.path("absolute.txt")));
    EXPECT_EQ(folder.read("real/target.txt"), "through\r\n");
    EXPECT_EQ(folder.read("real/new.txt"), "created\r\n");
    EXPECT_EQ(folder.read("real/absolute.txt"), "absolute\r\n");

    folder.write("read-only.txt", "keep me");
    // Renaming a file over another needs write permission on the folder, not on the old file, so
    // the system alone would let a read-only report be replaced. The writer has to look at the
    // file's own permissions.
    fs::permissions(folder.path("read-only.txt"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_NE(write_report_file(folder.file("read-only.txt"), u"x"), u"");
    EXPECT_EQ(folder.read("read-only.txt"), "keep me");
    EXPECT_EQ(permissions(folder.path("read-only.txt")), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    EXPECT_EQ(write_report_file(u"/dev/null", u"x"), u"") << "a device is written into, not replaced";
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A write that fails half-way (here: the file-size limit; on a full disk the
// same) leaves the old report and no temporary file.
TEST(ReportFilePosix, AFailedWriteLeavesTheOldReport) {
    temporary_folder folder;
    folder.write("report.txt", "old report\r\n");
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    // The soft limit alone is lowered, because a process without privileges could not raise a
    // lowered hard limit again. SIGXFSZ is ignored beforehand; its default action would end the
    // test program, whereas now the write returns an error.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept in a variable so that the old limit is back before the expectations run.
    // The 100000 characters go well past the 4096 bytes allowed, so the failure comes while the
    // temporary file is being written.
    const text failure = write_report_file(folder.file("report.txt"), std::u16string(100000, u'x'));
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_NE(failure, u"");
    EXPECT_EQ(folder.read("report.txt"), "old report\r\n");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.txt"});
}

TEST(ReportFilePosix, TheSameFileIsRecognisedThroughLinks) {
    temporary_folder folder;
    folder.write("a.bas", "x");
    folder.write("b.bas", "x");
    fs::create_symlink(folder.path("a.bas"), folder.path("link.bas"));
    fs::create_hard_link(folder.path("a.bas"), folder.path("hard.bas"));
    EXPECT_TRUE(same_existing_file(folder.file("a.bas"), folder.file("link.bas")));
    EXPECT_TRUE(same_existing_file(folder.file("hard.bas"), folder.file("a.bas")));
    EXPECT_FALSE(same_existing_file(folder.file("a.bas"), folder.file("b.bas")));
    EXPECT_FALSE(same_existing_file(folder.file("missing.bas"), folder.file("a.bas")));
    // Both files have to exist, so even two equal names give false when nothing is there. The
    // answer rests on the files themselves and not on a comparison of names.
    EXPECT_FALSE(same_existing_file(folder.file("missing.bas"), folder.file("missing.bas")));
}

// The round trip itself is the code-point converter's (tests/text/code_points_test.cpp).
TEST(NativeNames, CarriedBytesTravelAsLoneSurrogatesAndAreShownAsU_FFFD) {
    // A byte that is not valid UTF-8 is carried as DC00 plus its value, so E9 becomes DCE9 and can
    // be turned back exactly. For display the lone surrogate is replaced, while the proper pair of
    // the smiley after it stays whole.
    EXPECT_EQ(text_from_name_bytes("caf\xE9"), u"caf\xDCE9");
    EXPECT_EQ(name_bytes(u"caf\xDCE9"), "caf\xE9");
    EXPECT_EQ(shown_name(u"caf\xDCE9 \U0001F600"), u"caf\uFFFD \U0001F600");
}

TEST(NativeNames, FilesWithNonUtf8NamesAreReadAndWrittenUnderTheirOwnName) {
    temporary_folder folder;
    folder.write("caf\xE9.bas", "Sub Caf\xE9\nEnd Sub\n");
    // The path is put together as bytes and then turned into text, since the name's E9 has to be
    // carried as DCE9. The same byte inside the file is content and is read by the code page as
    // U+00E9, so the two conversions must not be mixed up.
    const text source_name = text_from_name_bytes(name_bytes(folder.name()) + "caf\xE9.bas");
    EXPECT_EQ(read_source_file(source_name).source, u"Sub Caf\u00e9\nEnd Sub\n");
    ASSERT_EQ(write_report_file(text_from_name_bytes(name_bytes(folder.name()) + "out\xE9.txt"), u"r"), u"");
    EXPECT_EQ(folder.read("out\xE9.txt"), "r\r\n");
}

}  // namespace posix
#endif

}  // namespace
}  // namespace zp
