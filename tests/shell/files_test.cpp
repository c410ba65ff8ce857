// Reading sources, the extension rule, report files and the dialog rules.

#include <gtest/gtest.h>

#include "shell/file_dialog.h"
#include "shell/report_file.h"
#include "shell/source_file.h"
#include "shell_fixture.h"

namespace zp {
namespace {

using testing::temporary_folder;

struct piece_case {
    std::string bytes;
    const char16_t* text;
};

TEST(SourceFile, PiecesAtZeroBytes) {
    const piece_case cases[] = {
        {"", u""},
        {std::string("ab\0cd", 5), u"cd"},
        {std::string("ab\0", 3), u"ab"},
        {std::string("ab\0cd\0", 6), u"cd"},
        {std::string("\0", 1), u""},
        {std::string("\0\0", 2), u""},
        {std::string("a\r\nb\r\n", 6), u"a\r\nb\r\n"},
        {"\xEF\xBB\xBFx\xE9", u"\u00ef\u00bb\u00bfx\u00e9"},  // no byte-order mark is recognised
    };
    temporary_folder folder;
    for (const piece_case& c : cases) {
        folder.write("source.bas", c.bytes);
        EXPECT_EQ(load_source_file(folder.file("source.bas")), text(c.text)) << c.bytes;
        // Fed in one-byte chunks the rule gives the same text.
        source_piece_reader reader;
        for (char b : c.bytes) reader.feed(std::string_view(&b, 1));
        EXPECT_EQ(reader.result(), text(c.text));
    }
}

TEST(SourceFile, BinaryLookingFilesAreStillReadByTheRule) {
    struct binary_case {
        std::string bytes;
        bool binary;
    };
    const std::string program = "sub s\r\n\tprint \"x\"\f\r\nend sub\r\n\x1a";
    std::string one_zero_in_forty(39, 'a');
    one_zero_in_forty += '\0';
    std::string one_in_thirty_two(31, 'a');
    one_in_thirty_two += '\x01';
    const binary_case cases[] = {
        {"", false},
        {program, false},
        {one_zero_in_forty, false},
        {one_in_thirty_two, true},
        {std::string("MZ\x90\0\x03\0\0\0\x04\0", 10), true},
        {std::string("x = 1\n\x7f\x1b", 8), true},
    };
    temporary_folder folder;
    for (const binary_case& c : cases) {
        folder.write("source.bas", c.bytes);
        const loaded_source loaded = read_source_file(folder.file("source.bas"));
        EXPECT_EQ(loaded.looks_binary, c.binary) << c.bytes;
        source_piece_reader reader;
        reader.feed(c.bytes);
        EXPECT_EQ(loaded.source, reader.result());
    }
    EXPECT_FALSE(read_source_file(folder.file("missing.bas")).looks_binary);
}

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

struct extension_case {
    const char16_t* chosen;
    const char16_t* extension;
    const char16_t* written;
};

TEST(ReportFile, ExtensionRule) {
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
    EXPECT_EQ(report_file_bytes(u""), "\r\n");
    EXPECT_EQ(report_file_bytes(u"a\r\n"), "a\r\n\r\n");
    EXPECT_EQ(report_file_bytes(u"caf\u00e9\r\n\u20ac"), "caf\xE9\r\n\x80\r\n");

    temporary_folder folder;
    folder.write("report.txt", std::string(1000, 'x'));
    EXPECT_EQ(write_report_file(folder.file("report.txt"), u"short"), u"");
    EXPECT_EQ(folder.read("report.txt"), "short\r\n");

    const text failure = write_report_file(folder.file("no-such-folder/report.txt"), u"x");
    EXPECT_FALSE(failure.empty());
}

TEST(FileDialog, DefaultPathSplit) {
    struct split_case {
        const char16_t* default_path;
        char16_t separator;
        const char16_t* folder;
        const char16_t* name;
    };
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
    EXPECT_EQ(split_filter_text(u"A|a|B").size(), 1u);

    const file_dialog_request load = dialog_request(dialog_kind::open, load_dialog_title, u"/data/", load_dialog_filter, u'/');
    EXPECT_EQ(load.title, u"Source Code");
    EXPECT_EQ(load.starting_folder, u"/data");
    EXPECT_EQ(load.proposed_name, u"");
    ASSERT_EQ(load.filters.size(), 2u);
    EXPECT_EQ(load.filters[0].pattern, u"*.bas");
}

}  // namespace
}  // namespace zp
