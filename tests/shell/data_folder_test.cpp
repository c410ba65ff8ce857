// Choosing the data folder from what lies beside the program.

#include <gtest/gtest.h>

#include "shell/data_folder.h"
#include "files/platform_files.h"
#include "shell/settings.h"
#include "shell_fixture.h"

namespace zp {
namespace {

using testing::fake_folders;

// Drives the choice of the data folder through a fake folder service: a test sets its files, known
// folders, environment and read-only folders, then compares the returned choice with one worked
// out by hand. The program's path is cut to its folder; files beside it pick that folder, its data
// subfolder or a local one, and otherwise the folder's place and writability decide whether a
// per-user folder is made. The last tests work on temporary folders on disk, so that making
// folders, testing for files and carrying settings through a save and a load are seen to fit
// together.
TEST(DataFolder, ProgramFolderIsCutAfterTheLastSeparator) {
    EXPECT_EQ(program_folder(u"C:\\Tools\\ZarnetPlus.exe"), u"C:\\Tools\\");
    EXPECT_EQ(program_folder(u"/opt/zp/bin/zarnetplus"), u"/opt/zp/bin/");
    EXPECT_EQ(program_folder(u"C:\\mixed/dir\\zp.exe"), u"C:\\mixed/dir\\");
    EXPECT_EQ(program_folder(u"zp.exe"), u"");
}

// One row of the table below. The two files are placed in /home/u/zp/, the program folder of every
// row, and the expected folder is written out whole so that the final separator shows.
struct beside_program {
    bool marker;
    bool editor;
    const char16_t* local_app_data;  // what the known-folder lookup gives
    char16_t separator;
    const char16_t* data_folder;
};

TEST(DataFolder, MarkerAndEditorRules) {
    // The editor's file matters first: without it the program folder is taken, marker or not. With
    // both files it is data below the program folder, and with the editor alone vorn/Zarnet below
    // the looked-up local folder.
    const beside_program cases[] = {
        {false, false, u"/home/u/.local/share/", u'/', u"/home/u/zp/"},
        {true, false, u"/home/u/.local/share/", u'/', u"/home/u/zp/"},
        {true, true, u"/home/u/.local/share/", u'/', u"/home/u/zp/data/"},
        {false, true, u"/home/u/.local/share/", u'/', u"/home/u/.local/share/vorn/Zarnet/"},
        {false, true, u"", u'/', u"vorn/Zarnet/"},
        {true, true, u"", u'\\', u"/home/u/zp/data\\"},
        {false, true, u"C:\\Users\\u\\AppData\\Local\\", u'\\', u"C:\\Users\\u\\AppData\\Local\\vorn\\Zarnet\\"},
    };
    for (const beside_program& c : cases) {
        fake_folders folders;
        if (c.marker) folders.existing_files.push_back(u"/home/u/zp/portable.inf");
        if (c.editor) folders.existing_files.push_back(u"/home/u/zp/Zarnet.exe");
        folders.known_folders[local_app_data_guid] = c.local_app_data;
        const data_folder_choice chosen = choose_data_folder(u"/home/u/zp/", folders, c.separator);
        EXPECT_EQ(chosen.folder, text(c.data_folder)) << "marker " << c.marker << " editor " << c.editor;
        // The editor's local folder does not raise this flag either; it stands for the per-user
        // settings folder tested further down.
        EXPECT_FALSE(chosen.per_user);
        EXPECT_TRUE(chosen.earlier_folders.empty());
    }
}

TEST(DataFolder, OnlyTheEditorCaseAsksForTheLocalDataFolder) {
    fake_folders folders;
    folders.existing_files = {u"/opt/zp/portable.inf", u"/opt/zp/Zarnet.exe"};
    EXPECT_EQ(choose_data_folder(u"/opt/zp/", folders, u'/').folder, u"/opt/zp/data/");
    EXPECT_TRUE(folders.asked_guids.empty());
    // The assignment drops the marker from the list. The same fake goes on being used, and as its
    // record of lookups was empty until here, the one GUID found below comes from the second call.
    folders.existing_files = {u"/opt/zp/Zarnet.exe"};
    choose_data_folder(u"/opt/zp/", folders, u'/');
    EXPECT_EQ(folders.asked_guids, (std::vector<text>{local_app_data_guid}));
}

// Neither marker nor editor beside the program: a program folder of the
// system is never the data folder, writable or not; the user's own settings
// folder is (created), and the places earlier versions used are read once.
// Any other folder is the data folder while it is writable.
TEST(DataFolder, SystemAndUserProgramFolders) {
    // One program folder with its rights, the folder to be chosen and the earlier places in the
    // order in which they are to be read.
    struct folder_case {
        text program;
        bool writable;
        char16_t separator;
        text data_folder;
        std::vector<text> earlier;
    };
    const text config = u"/home/u/.config/zarnetplus/";
    const text former = u"/home/u/.local/share/zarnetplus/";
    const text local = u"C:\\Users\\u\\AppData\\Local\\";
    const text windows_user = local + u"ZarnetPlus\\";
    // Folders match by whole names: /usr/ covers /usr/local/bin/ but not /usrlocal/bin/. With the
    // backslash separator, case and kind of slash do not matter, so c:/program files (x86)/zp/
    // counts as installed. A system folder is listed as an earlier place; a read-only folder
    // elsewhere is not, which leaves just the former folder, or nothing for D:\Tools\.
    const folder_case cases[] = {
        {u"/usr/bin/", true, u'/', config, {former, u"/usr/bin/"}},
        {u"/usr/local/bin/", false, u'/', config, {former, u"/usr/local/bin/"}},
        {u"/opt/zarnetplus/bin/", true, u'/', config, {former, u"/opt/zarnetplus/bin/"}},
        {u"/snap/zarnetplus/12/bin/", false, u'/', config, {former, u"/snap/zarnetplus/12/bin/"}},
        {u"/bin/", true, u'/', config, {former, u"/bin/"}},
        {u"/sbin/", true, u'/', config, {former, u"/sbin/"}},
        {u"/usrlocal/bin/", true, u'/', u"/usrlocal/bin/", {}},
        {u"/home/u/tools/", true, u'/', u"/home/u/tools/", {}},
        {u"/home/u/tools/", false, u'/', config, {former}},
        {u"/USR/bin/", true, u'/', u"/USR/bin/", {}},  // Linux names keep their case
        {u"C:\\Program Files\\ZarnetPlus\\bin\\", true, u'\\', windows_user, {u"C:\\Program Files\\ZarnetPlus\\bin\\"}},
        {u"c:/program files (x86)/zp/", true, u'\\', windows_user, {u"c:/program files (x86)/zp/"}},
        {u"C:\\WINDOWS\\", true, u'\\', windows_user, {u"C:\\WINDOWS\\"}},
        {u"C:\\Program Files Old\\", true, u'\\', u"C:\\Program Files Old\\", {}},
        {u"D:\\Tools\\", false, u'\\', windows_user, {}},
    };
    for (const folder_case& c : cases) {
        fake_folders folders;
        if (!c.writable) folders.read_only_folders.push_back(c.program);
        folders.environment["HOME"] = u"/home/u";
        const bool windows = c.separator == u'\\';
        // In the slash rows this lookup leads to the former folder, an earlier place to read. In
        // the backslash rows it is the parent of the per-user folder itself.
        folders.known_folders[local_app_data_guid] = windows ? local : u"/home/u/.local/share/";
        folders.known_folders[program_files_guid] = u"C:\\Program Files";
        folders.known_folders[program_files_x86_guid] = u"C:\\Program Files (x86)\\";
        folders.known_folders[windows_folder_guid] = u"C:\\Windows\\";
        const data_folder_choice chosen = choose_data_folder(c.program, folders, c.separator);
        const std::string label = testing::utf8(c.program) + (c.writable ? " writable" : " read-only");
        EXPECT_EQ(chosen.folder, c.data_folder) << label;
        EXPECT_EQ(chosen.earlier_folders, c.earlier) << label;
        const bool per_user = chosen.folder != c.program;
        EXPECT_EQ(chosen.per_user, per_user) << label;
        // A folder is made exactly when the per-user one is chosen; the program folder is used as
        // it stands.
        EXPECT_EQ(folders.made_folders, per_user ? std::vector<text>{chosen.folder} : std::vector<text>{}) << label;
    }
}

TEST(DataFolder, ThePerUserFolderFollowsTheXdgConfigurationHome) {
    struct config_case {
        const char16_t* config_home;  // nullptr: unset
        const char16_t* home;
        const char16_t* folder;
    };
    // An absolute XDG_CONFIG_HOME goes before HOME, and its final slash is not doubled. With
    // neither variable the answer is empty, not a path relative to the working directory.
    const config_case cases[] = {
        {nullptr, u"/home/u", u"/home/u/.config/zarnetplus/"},
        {u"/srv/conf", u"/home/u", u"/srv/conf/zarnetplus/"},
        {u"/srv/conf/", u"/home/u/", u"/srv/conf/zarnetplus/"},
        {u"relative/conf", u"/home/u", u"/home/u/.config/zarnetplus/"},  // a relative value is ignored
        {nullptr, nullptr, u""},
    };
    for (const config_case& c : cases) {
        fake_folders folders;
        // A null value leaves the variable out of the map, so the row tests an unset variable and
        // not an empty one.
        if (c.config_home) folders.environment["XDG_CONFIG_HOME"] = c.config_home;
        if (c.home) folders.environment["HOME"] = c.home;
        EXPECT_EQ(per_user_settings_folder(folders, u'/'), text(c.folder)) << (c.config_home ? "set" : "unset");
    }
    // No folder of the user's own is known: an installed program keeps no
    // settings rather than write into the system folder.
    fake_folders nothing_known;
    // The system folder still comes back as an earlier place, so settings lying there can be read
    // although there is nowhere to write them.
    const data_folder_choice installed = choose_data_folder(u"/usr/bin/", nothing_known, u'/');
    EXPECT_EQ(installed.folder, u"");
    EXPECT_EQ(installed.earlier_folders, std::vector<text>{u"/usr/bin/"});
    // Read-only, but no system folder: with no per-user folder to turn to, the choice falls back
    // to the program folder itself.
    EXPECT_EQ(choose_data_folder(u"/home/u/ro/", [] {
                  fake_folders read_only;
                  read_only.read_only_folders.push_back(u"/home/u/ro/");
                  return read_only;
              }(), u'/').folder,
              u"/home/u/ro/");
    settings defaults;
    // Differs from the 200 expected below, so a save that went somewhere after all and was read
    // back would show.
    defaults.main_x = 1;
    EXPECT_FALSE(save_settings(u"", defaults));
    EXPECT_EQ(load_settings(u"", nothing_known, {u"/nowhere/"}).main_x, 200);
}

// A settings file left by an earlier version is read while the new place
// has none; the new place is the only one written, so the old file is read
// once and stays as it was.
TEST(DataFolder, EarlierSettingsAreReadOnceAndNeverWritten) {
    testing::temporary_folder root;
    std::filesystem::create_directories(root.path("config"));
    std::filesystem::create_directories(root.path("old"));
    std::filesystem::create_directories(root.path("usr-bin"));
    const text now = root.name() + u"config/", old = root.name() + u"old/", system = root.name() + u"usr-bin/";
    // Each file has its own MainX, so the number loaded tells which file was read: 47 for the
    // system folder, 31 for the former one, 99 once the new file is saved.
    const std::string old_bytes = "[Windows]\r\nMainX = 31\r\n", system_bytes = "[Windows]\r\nMainX = 47\r\n";
    root.write("usr-bin/ZarnetPlus.inf", system_bytes);
    fake_folders folders;
    EXPECT_EQ(load_settings(now, folders, {old, system}).main_x, 47) << "the system folder's file when nothing newer exists";
    root.write("old/ZarnetPlus.inf", old_bytes);
    settings values = load_settings(now, folders, {old, system});
    EXPECT_EQ(values.main_x, 31) << "the former per-user file comes first";
    values.main_x = 99;
    ASSERT_TRUE(save_settings(now, values));
    EXPECT_EQ(load_settings(now, folders, {old, system}).main_x, 99);
    EXPECT_EQ(root.read("old/ZarnetPlus.inf"), old_bytes);
    EXPECT_EQ(root.read("usr-bin/ZarnetPlus.inf"), system_bytes);
}

TEST(DataFolder, RealFolderRightsAndCreation) {
    testing::temporary_folder root;
    EXPECT_TRUE(folder_writable(root.name()));
    EXPECT_FALSE(folder_writable(root.name() + u"missing/"));
    EXPECT_FALSE(folder_writable(u""));

    // The real services with a read-only program folder and the user's
    // folders inside the temporary one: the per-user folder is made on disk
    // and the settings go there and come back.
    struct installed : folder_services {
        text root;
        // Refuses every folder, which pushes the choice on to the per-user folder. What is not
        // overridden here, such as making the folder, comes from the base class.
        bool folder_writable(text_view) const override { return false; }
        text known_folder_path(text_view guid) const override {
            // Other GUIDs get an empty answer, so no system folder is known on this path and the
            // missing write permission alone decides.
            return guid == local_app_data_guid ? root + u"local" + folder_separator : text();
        }
        text environment_value(const char* name) const override {
            return std::string_view(name) == "XDG_CONFIG_HOME" ? root + u"config" : text();
        }
    } system;
    system.root = root.name();
#ifdef _WIN32
    const text expected = root.name() + u"local\\" + per_user_folder_name + u"\\";
#else
    const text expected = root.name() + u"config/" + per_user_folder_name + u"/";
#endif
    const data_folder_choice chosen = choose_data_folder(root.name() + u"bin" + folder_separator, system);
    EXPECT_EQ(chosen.folder, expected);
    // Checked before anything is saved, so the folder comes from the choice itself and not from
    // save_settings.
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(expected)));
    settings values;
    values.main_w = 512;
    ASSERT_TRUE(save_settings(chosen.folder, values));
    EXPECT_EQ(load_settings(chosen.folder, system).main_w, 512);
}

TEST(DataFolder, AFolderNamedLikeTheMarkerDoesNotCount) {
    testing::temporary_folder beside;
    std::filesystem::create_directory(beside.path("portable.inf"));
    beside.write("Zarnet.exe", "");  // an empty file counts
    EXPECT_FALSE(file_exists(beside.file("portable.inf")));
    EXPECT_TRUE(file_exists(beside.file("Zarnet.exe")));
    EXPECT_FALSE(file_exists(u""));

    // The real file test, with a known folder of the test's own.
    struct real_files : folder_services {
        text known_folder_path(text_view) const override { return u"/home/user/.local/share/"; }
    } system;
    // Had the folder named portable.inf counted as the marker, the choice would be data/ beside
    // the program. The editor's file alone leads to the local folder.
    EXPECT_EQ(choose_data_folder(beside.name(), system, u'/').folder, u"/home/user/.local/share/vorn/Zarnet/");
}

}  // namespace
}  // namespace zp
