// The settings file: its exact layout, its reading rules and hostile files.

#include <chrono>
#include <future>
#include <random>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "shell/data_folder.h"
#include "shell/settings.h"
#include "shell_fixture.h"

namespace zp {
namespace {

using testing::fake_folders;
using testing::temporary_folder;

// Tests how settings travel between a settings value, the bytes of an INI-style file and
// ZarnetPlus.inf on disk. settings_file_bytes and settings_from_bytes are tried on strings, then
// load_settings and save_settings on a temporary folder, with fake_folders standing in for the
// system's folders. Damaged input is expected to give defaults or partial values, not errors,
// while a save that cannot be done returns false. The tests outside Windows add pipes, links,
// permissions and leftover temporary files. The bytes here are the exact file for default settings
// with one data folder, and both the writing and the saving test compare against them.
const std::string default_file_bytes =
    "\xEF\xBB\xBF\r\n[Windows]\r\n; Main Window\r\nMainX = 200\r\nMainY = 200\r\nMainW = 700\r\nMainH = 287\r\n"
    "FontSize = 12\r\n\r\n[General]\r\nData Folder = C:\\Users\\u\\Documents\\\r\nDriveRoot = \r\n"
    "FollowIncludes = 1\r\n";

// Compares field by field. A field added to settings has to be added here too, or the tests that
// write and read back would not notice its loss.
bool same_settings(const settings& a, const settings& b) {
    return a.main_x == b.main_x && a.main_y == b.main_y && a.main_w == b.main_w && a.main_h == b.main_h &&
           a.font_size == b.font_size && a.data_folder == b.data_folder && a.drive_root == b.drive_root &&
           a.follow_includes == b.follow_includes;
}

TEST(Settings, WrittenByteForByte) {
    settings values;
    // Only the data folder is set, because its default is empty. The other lines of the expected
    // file therefore also pin the default values, such as 200 for MainX and 287 for MainH.
    values.data_folder = u"C:\\Users\\u\\Documents\\";
    EXPECT_EQ(settings_file_bytes(values), default_file_bytes);

    values.main_x = -5;
    values.font_size = 72;
    values.data_folder = u"/home/j\u00fcrgen/";
    values.drive_root = u"/media/card";
    values.follow_includes = 0;
    const std::string bytes = settings_file_bytes(values);
    // The line breaks on both sides make the match cover the whole line, so a longer number or a
    // different key cannot pass.
    EXPECT_NE(bytes.find("\r\nMainX = -5\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\nFontSize = 72\r\n"), std::string::npos);
    // The path is written as UTF-8, where the letter U+00FC becomes the two bytes C3 BC.
    EXPECT_NE(bytes.find("Data Folder = /home/j\xC3\xBCrgen/\r\nDriveRoot = /media/card\r\nFollowIncludes = 0\r\n"),
              std::string::npos);
    EXPECT_TRUE(same_settings(settings_from_bytes(bytes), values));
}

// The include settings of group "General": a hand-edited file is read by the
// same rules as the other keys, and a save keeps them.
TEST(Settings, IncludeSettingsAreReadAndSurviveASave) {
    const struct {
        const char* bytes;
        const char16_t* drive_root;
        // A missing key gives 1, but a key with an empty value gives 0. Keys under the wrong group
        // count as missing, which is why the last case gives 1 although its file says 0.
        std::int32_t follow_includes;
    } cases[] = {
        {"", u"", 1},
        {"[General]\nDriveRoot =  /media/card \nFollowIncludes = 0\n", u"/media/card", 0},
        {"[general]\ndriveroot=D:\\\nfollowincludes=\n", u"D:\\", 0},
        {"[Windows]\nDriveRoot = /not/here\nFollowIncludes = 0\n", u"", 1},
    };
    temporary_folder folder;
    for (const auto& c : cases) {
        const settings read = settings_from_bytes(c.bytes);
        EXPECT_EQ(read.drive_root, text(c.drive_root)) << c.bytes;
        EXPECT_EQ(read.follow_includes, c.follow_includes) << c.bytes;
        // Each save replaces the file of the case before it, so the load that follows sees only
        // the current values.
        ASSERT_TRUE(save_settings(folder.name(), read));
        const settings again = load_settings(folder.name(), fake_folders());
        EXPECT_EQ(again.drive_root, read.drive_root) << c.bytes;
        EXPECT_EQ(again.follow_includes, read.follow_includes) << c.bytes;
    }
}

// The font size stays within 6 to 72 points: a value outside is the
// default, which is then written back; the keys step within the bounds.
TEST(Settings, FontSizeIsBounded) {
    // A value out of range becomes 12 and not the nearest bound: 5 does not give 6, nor 73 give
    // 72. Text without a number and numbers beyond 32 bits end the same way.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"6", 6}, {"72", 72}, {"5", 12}, {"73", 12}, {"1000000", 12}, {"-8", 12}, {"abc", 12}, {"99999999999", 12},
    };
    for (const auto& [value, font_size] : cases) {
        const settings read = settings_from_bytes(std::string("[Windows]\nFontSize = ") + value + "\n");
        EXPECT_EQ(read.font_size, font_size) << value;
        EXPECT_NE(settings_file_bytes(read).find("\r\nFontSize = " + std::to_string(font_size) + "\r\n"),
                  std::string::npos);
    }
    // Stepping, unlike reading, stops at the nearest bound: 72 plus 1 stays 72, and 20 minus
    // 2147483647 gives 6.
    EXPECT_EQ(stepped_font_size(12, 1), 13);
    EXPECT_EQ(stepped_font_size(12, -3), 9);
    EXPECT_EQ(stepped_font_size(72, 1), 72);
    EXPECT_EQ(stepped_font_size(6, -1), 6);
    EXPECT_EQ(stepped_font_size(20, -2147483647), 6);
}

// One file and the three values expected from it. main_x and main_w share a group, so a row can
// show one key being read while the other keeps its default.
struct reading_case {
    const char* name;
    std::string bytes;
    std::int32_t main_x, main_w;
    const char16_t* data_folder;
};

TEST(Settings, ReadingRules) {
    // Group and key names ignore letter case, but blanks inside the brackets make another name. A
    // missing closing bracket or text after it does no harm. The first of two equal keys counts,
    // and only the first group of a name is read: MainW = 3 in a second [Windows] leaves 700.
    const reading_case cases[] = {
        {"empty file", "", 200, 700, u""},
        {"no spaces", "[Windows]\nMainX=10", 10, 700, u""},
        {"key case", "[Windows]\r\nmainx = 10\r\n", 10, 700, u""},
        {"group case", "[windows]\nMainX = 10\n", 10, 700, u""},
        {"spaces inside brackets", "[ Windows ]\nMainX = 10\nMainW = 5\n", 200, 700, u""},
        {"text after the bracket", "[Windows] trailing\nMainX = 10\n", 10, 700, u""},
        {"no closing bracket", "[Windows\nMainX = 10\n", 10, 700, u""},
        {"letters", "[Windows]\nMainW = abc\n", 200, 0, u""},
        {"empty value", "[Windows]\nMainW =\n", 200, 0, u""},
        {"first of two keys", "[Windows]\nMainX = 1\nMainX = 2\n", 1, 700, u""},
        {"second group of the same name", "[Windows]\nMainX = 1\n[Windows]\nMainW = 3\n", 1, 700, u""},
        {"key without equals sign", "[Windows]\nMainX\r\r\n\nMainW = 9\n", 0, 9, u""},
        {"indented with comment", "\t [Windows]\n  ; MainX = 7\n\tMainX\t=\t 8 \n", 8, 700, u""},
        {"number then text", "[Windows]\nMainX = -12px\nMainW = +30\n", -12, 30, u""},
        {"keys before any group", "MainX = 3\n[Windows]\n", 200, 700, u""},
        {"Latin-1 without mark", "[General]\nData Folder = C:\\Caf\xE9\\\n", 200, 700, u"C:\\Caf\u00e9\\"},
        {"UTF-8 after mark", "\xEF\xBB\xBF[General]\nData Folder = C:\\Caf\xC3\xA9\\\n", 200, 700, u"C:\\Caf\u00e9\\"},
        {"blanks around the path", "[General]\nData Folder =  \t /d/ \t \n", 200, 700, u"/d/"},
        {"equals sign in the value", "[General]\nData Folder = a=b=c\n", 200, 700, u"a=b=c"},
        {"key with blanks before equals", "[General]\nData Folder \t = x\n", 200, 700, u"x"},
        {"beyond 32 bits", "[Windows]\nMainX = 99999999999\nMainW = -99999999999\n", 2147483647, -2147483647 - 1, u""},
        {"short mark", "\xEF\xBB", 200, 700, u""},
    };
    for (const reading_case& c : cases) {
        const settings values = settings_from_bytes(c.bytes);
        EXPECT_EQ(values.main_x, c.main_x) << c.name;
        // A missing key keeps 700, while a key that is present without a number gives 0. Digits
        // are read up to the first other character, so -12px gives -12, and numbers beyond 32 bits
        // stop at the nearest limit.
        EXPECT_EQ(values.main_w, c.main_w) << c.name;
        // The three-byte mark at the start decides the encoding. Without it each byte is one
        // Latin-1 character, so E9 alone is U+00E9; with it the same letter needs C3 A9. Blanks
        // around a value are dropped, and further equals signs belong to it.
        EXPECT_EQ(values.data_folder, text(c.data_folder)) << c.name;
    }
}

TEST(Settings, ReadsBackWhatItWrote) {
    settings values;
    values.main_x = -1;
    values.main_y = 2147483647;
    values.main_w = 1;
    // The smallest 32-bit number is written as a subtraction because 2147483648 does not fit a
    // 32-bit int, even with a minus sign in front.
    values.main_h = -2147483647 - 1;
    // Has to lie within 6 to 72, or reading would put the default in its place and the comparison
    // would fail.
    values.font_size = 30;
    // The euro sign is outside Latin-1, so it comes back only if the file is both written and read
    // as UTF-8.
    values.data_folder = u"D:\\Z\u00e4hler \u20ac\\";
    EXPECT_TRUE(same_settings(settings_from_bytes(settings_file_bytes(values)), values));
}

TEST(Settings, LoadFillsTheDocumentsFolder) {
    temporary_folder folder;
    fake_folders folders;
    folders.known_folders[documents_guid] = u"/home/u/Documents/";

    EXPECT_EQ(load_settings(folder.name(), folders).data_folder, u"/home/u/Documents/");
    EXPECT_TRUE(folder.entries().empty()) << "a missing file is not created";

    // An empty Data Folder is filled in like a missing one, while the other keys of the same file
    // keep their values.
    folder.write("ZarnetPlus.inf", "[General]\nData Folder =\n[Windows]\nMainH = 99\n");
    const settings values = load_settings(folder.name(), folders);
    EXPECT_EQ(values.data_folder, u"/home/u/Documents/");
    EXPECT_EQ(values.main_h, 99);

    folder.write("ZarnetPlus.inf", "[General]\nData Folder = /kept/\n");
    EXPECT_EQ(load_settings(folder.name(), folders).data_folder, u"/kept/");

    // With neither a file nor a known documents folder, the data folder stays empty and the load
    // still returns.
    EXPECT_EQ(load_settings(folder.name() + u"missing/", fake_folders()).data_folder, u"");
}

TEST(Settings, SaveReplacesTheFileWhole) {
    temporary_folder folder;
    // The old file is longer than the new one and has a group of its own. A write over its start
    // would leave a tail behind, and a merge would keep [Other]; the exact comparison below rules
    // out both.
    folder.write("ZarnetPlus.inf", std::string(5000, 'x') + "\n[Other]\nKey = 1\n");
    settings values;
    values.data_folder = u"C:\\Users\\u\\Documents\\";
    ASSERT_TRUE(save_settings(folder.name(), values));
    EXPECT_EQ(folder.read("ZarnetPlus.inf"), default_file_bytes);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"ZarnetPlus.inf"}) << "no temporary file is left";

    // Saving does not create a missing folder; it returns false.
    EXPECT_FALSE(save_settings(folder.name() + u"missing/", values));
    std::filesystem::create_directory(folder.path("ZarnetPlus.inf.dir"));
    EXPECT_FALSE(save_settings(folder.name() + u"ZarnetPlus.inf.dir/ZarnetPlus.inf/", values));
}

TEST(Settings, HostileFilesGiveDefaults) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string binary(1 << 20, '\0');
    for (char& c : binary) c = static_cast<char>(random());
    const settings from_binary = settings_from_bytes(binary);
    EXPECT_EQ(from_binary.main_x, 200);
    EXPECT_EQ(from_binary.font_size, 12);

    std::string many_groups;
    // Every group before the last has its own MainX = 1. The expected 5 shows that keys of other
    // groups are passed over and that a group is found however late it comes.
    for (int k = 0; k < 100000; ++k) many_groups += "[G" + std::to_string(k) + "]\nMainX = 1\n";
    many_groups += "[Windows]\nMainX = 5\n";
    EXPECT_EQ(settings_from_bytes(many_groups).main_x, 5);

    // A line has no length limit of its own: all 1048576 characters of the value must come back.
    const std::string long_line = "[General]\nData Folder = " + std::string(1 << 20, 'd') + "\n";
    EXPECT_EQ(settings_from_bytes(long_line).data_folder.size(), std::size_t{1} << 20);
    // A very long line without an equals sign must not keep the key after it from being read.
    const std::string long_key = "[Windows]\n" + std::string(1 << 20, 'k') + "\nMainW = 3\n";
    EXPECT_EQ(settings_from_bytes(long_key).main_w, 3);

    const settings invalid_utf8 = settings_from_bytes("\xEF\xBB\xBF[Windows]\nMainX = 4\n[General]\nData Folder = a\xFF\xC3(b\n");
    EXPECT_EQ(invalid_utf8.main_x, 4);
    EXPECT_EQ(text_view(invalid_utf8.data_folder).substr(0, 1), u"a");
    // C3 starts a two-byte sequence, but the bracket cannot continue it. The bracket must survive
    // as a character of its own; what the invalid bytes turn into is left open.
    EXPECT_EQ(text_view(invalid_utf8.data_folder).substr(invalid_utf8.data_folder.size() - 2), u"(b");

    const char with_zero[] = "[General]\nData Folder = ab\0cd\n";
    // The length is passed because a string built from the pointer alone would end at the zero
    // byte. Subtracting 1 drops only the terminator. The value is then cut at the zero, giving ab.
    const settings zero_in_value = settings_from_bytes(std::string(with_zero, sizeof with_zero - 1));
    EXPECT_EQ(zero_in_value.data_folder, u"ab");
}

// The file is a few hundred bytes: a bigger one is not read at all.
TEST(Settings, FilesBeyondTheSizeLimitGiveDefaults) {
    temporary_folder folder;
    const std::string keys = "[Windows]\nMainY = 17\n";
    // Blanks pad the file to exactly the limit, the largest size still read, without changing the
    // value of MainY.
    folder.write("ZarnetPlus.inf", keys + std::string(settings_file_size_limit - keys.size(), ' '));
    EXPECT_EQ(load_settings(folder.name(), fake_folders()).main_y, 17) << "a file of exactly the limit is read";
    {
        // The inner block closes the stream, so that all bytes are on disk before the load.
        std::ofstream out(folder.path("ZarnetPlus.inf"), std::ios::binary);
        // The keys come first in the file. A reader that took only the beginning would find MainY
        // = 17, so the expected 200 shows that nothing was used.
        out << keys;
        const std::string block(1 << 20, 'z');
        for (int k = 0; k < 100; ++k) out << block;
    }
    const settings values = load_settings(folder.name(), fake_folders());
    EXPECT_EQ(values.main_y, 200);
    EXPECT_EQ(values.main_x, 200);
}

// Random files made of the format's own characters: reading never fails, and
// a file written from any read result reads back to the same settings.
TEST(Settings, RandomFilesReadConsistently) {
    std::mt19937 random(424242);
    // The byte pieces are the UTF-8 mark, a Latin-1 letter and the first half of a UTF-8 pair, so
    // that both encodings and broken sequences occur. With at most 39 pieces a file stays short.
    const std::string pieces[] = {"[", "]", "=", ";", " ", "\t", "\r", "\n", "Windows", "General", "MainX",
                                  "mainw", "FontSize", "Data Folder", "-", "+", "12", "\xEF\xBB\xBF", "\xE9", "\xC3"};
    for (int round = 0; round < 5000; ++round) {
        std::string bytes;
        const int size = static_cast<int>(random() % 40);
        for (int k = 0; k < size; ++k) bytes += pieces[random() % std::size(pieces)];
        const settings values = settings_from_bytes(bytes);
        settings clean = values;
        // A value takes one line in the file, so a line break inside it could not be read back.
        // Only data_folder needs this, as the pieces cannot spell DriveRoot.
        clean.data_folder = remove_all(remove_all(values.data_folder, u"\r"), u"\n");
        ASSERT_TRUE(same_settings(settings_from_bytes(settings_file_bytes(clean)), clean)) << "round " << round;
    }
}

#ifndef _WIN32
namespace fs = std::filesystem;

// Neither a device that never ends nor a pipe that nobody writes holds settings.
TEST(SettingsPosix, OnlyRegularFilesAreRead) {
    temporary_folder folder;
    // Following this link and reading until the end of the file would never finish.
    fs::create_symlink("/dev/zero", folder.path("ZarnetPlus.inf"));
    EXPECT_EQ(load_settings(folder.name(), fake_folders()).main_w, 700);
    fs::remove(folder.path("ZarnetPlus.inf"));
    ASSERT_EQ(::mkfifo(folder.path("ZarnetPlus.inf").c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until somebody opens it for writing. The load
    // runs in its own thread so that the test can give up after ten seconds.
    auto loaded = std::async(std::launch::async, [&folder] { return load_settings(folder.name(), fake_folders()); });
    if (loaded.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Let the blocked reader go, so the failure does not hang the test program.
        const int writer = ::open(folder.path("ZarnetPlus.inf").c_str(), O_WRONLY | O_NONBLOCK);
        // Closing the only writing end gives the waiting reader an end of file, so its thread can
        // finish.
        if (writer >= 0) ::close(writer);
        // FAIL returns from the test, and the future from std::async waits for its task when
        // destroyed. Without releasing the reader first, that wait would never end.
        FAIL() << "reading a pipe waited for a writer";
    }
    EXPECT_EQ(loaded.get().main_w, 700);
    // The same trial in the other direction. The lambda refers to folder, which is declared before
    // the future and so outlives the wait in its destructor.
    auto saved = std::async(std::launch::async, [&folder] { return save_settings(folder.name(), settings()); });
    if (saved.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        const int reader = ::open(folder.path("ZarnetPlus.inf").c_str(), O_RDONLY | O_NONBLOCK);
        if (reader >= 0) ::close(reader);
        FAIL() << "writing a pipe waited for a reader";
    }
    EXPECT_FALSE(saved.get()) << "a pipe nobody reads takes no settings";
}

TEST(SettingsPosix, RewritingKeepsPermissionsLinksAndReadOnlyFiles) {
    temporary_folder folder;
    settings values;
    values.main_x = 42;

    folder.write("ZarnetPlus.inf", "[Windows]\nMainX = 1\n");
    // Narrows the file to its owner, so that a save which put a new file with ordinary permissions
    // in its place would show up below.
    fs::permissions(folder.path("ZarnetPlus.inf"), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(save_settings(folder.name(), values));
    EXPECT_EQ(settings_from_bytes(folder.read("ZarnetPlus.inf")).main_x, 42);
    EXPECT_EQ(fs::status(folder.path("ZarnetPlus.inf")).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    const std::string read_only = "[Windows]\nMainX = 7\n";
    folder.write("ZarnetPlus.inf", read_only);
    const fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // The folder itself stays writable, so replacing the file by a rename would succeed. The save
    // has to look at the file's own permissions, also when the tests run as root.
    fs::permissions(folder.path("ZarnetPlus.inf"), readable);
    EXPECT_FALSE(save_settings(folder.name(), values)) << "a file the user made read-only is left as it is";
    EXPECT_EQ(folder.read("ZarnetPlus.inf"), read_only);
    EXPECT_EQ(fs::status(folder.path("ZarnetPlus.inf")).permissions(), readable);
    fs::remove(folder.path("ZarnetPlus.inf"));

    fs::create_directory(folder.path("shared"));
    folder.write("shared/settings.inf", "");
    // A relative target is resolved from the folder the link stands in. The save must write to
    // shared/settings.inf and leave the link in place.
    fs::create_symlink("shared/settings.inf", folder.path("ZarnetPlus.inf"));
    ASSERT_TRUE(save_settings(folder.name(), values));
    EXPECT_TRUE(fs::is_symlink(folder.path("ZarnetPlus.inf")));
    EXPECT_EQ(settings_from_bytes(folder.read("shared/settings.inf")).main_x, 42);
    // The two entries are the folder shared and the link; a third would be a temporary file left
    // behind.
    EXPECT_EQ(folder.entries().size(), 2u);
}

TEST(SettingsPosix, OnlyOwnLeftoverTemporaryFilesAreRemoved) {
    temporary_folder folder;
    // A leftover is named ZarnetPlus.inf, a dot and exactly six letters or digits. The names kept
    // below miss this by one character too few or too many, by a dash, or by a different start,
    // where letter case counts.
    const std::vector<std::string> removed = {"ZarnetPlus.inf.a1B2c3", "ZarnetPlus.inf.XXXXXX"};
    const std::vector<std::string> kept = {"ZarnetPlus.inf", "ZarnetPlus.inf.a1B2c", "ZarnetPlus.inf.a1B2c3d",
                                           "ZarnetPlus.inf.a-B2c3", "Other.inf.a1B2c3", "zarnetplus.inf.a1B2c3"};
    for (const std::string& name : removed) folder.write(name, "x");
    for (const std::string& name : kept) folder.write(name, "x");
    // The ending folder has six letters, as link00 below has six characters. These names fit the
    // pattern, so only the check for a regular file keeps them.
    fs::create_directory(folder.path("ZarnetPlus.inf.folder"));
    folder.write("elsewhere", "x");
    fs::create_symlink(folder.path("elsewhere"), folder.path("ZarnetPlus.inf.link00"));
    // Only root can give a file to another user, so that part is left out for others while the
    // rest of the test still runs.
    const bool as_root = ::getuid() == 0;
    if (as_root) {
        folder.write("ZarnetPlus.inf.other0", "another user's");
        ASSERT_EQ(::chown(folder.path("ZarnetPlus.inf.other0").c_str(), 65534, 65534), 0);
    }
    remove_leftover_settings_files(folder.name());
    for (const std::string& name : removed) EXPECT_FALSE(fs::exists(folder.path(name))) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(folder.path(name))) << name;
    EXPECT_TRUE(fs::is_directory(folder.path("ZarnetPlus.inf.folder")));
    EXPECT_TRUE(fs::is_symlink(folder.path("ZarnetPlus.inf.link00")));
    // The link's target must survive too, in case the removal followed the link.
    EXPECT_TRUE(fs::exists(folder.path("elsewhere")));
    if (as_root) {
        EXPECT_TRUE(fs::exists(folder.path("ZarnetPlus.inf.other0"))) << "another user's file stays";
    }
}
#endif

}  // namespace
}  // namespace zp
