// Choosing the data folder from what lies beside the program.

#include <gtest/gtest.h>

#include "shell/data_folder.h"
#include "files/platform_files.h"
#include "shell/settings.h"
#include "shell_fixture.h"

namespace zp {
namespace {

using testing::fake_folders;

TEST(DataFolder, ProgramFolderIsCutAfterTheLastSeparator) {
    EXPECT_EQ(program_folder(u"C:\\Tools\\ZarnetPlus.exe"), u"C:\\Tools\\");
    EXPECT_EQ(program_folder(u"/opt/zp/bin/zarnetplus"), u"/opt/zp/bin/");
    EXPECT_EQ(program_folder(u"C:\\mixed/dir\\zp.exe"), u"C:\\mixed/dir\\");
    EXPECT_EQ(program_folder(u"zp.exe"), u"");
}

struct beside_program {
    bool marker;
    bool editor;
    const char16_t* local_app_data;  // what the known-folder lookup gives
    char16_t separator;
    const char16_t* data_folder;
};

TEST(DataFolder, MarkerAndEditorRules) {
    const beside_program cases[] = {
        {false, false, u"/home/u/.local/share/", u'/', u"/opt/zp/"},
        {true, false, u"/home/u/.local/share/", u'/', u"/opt/zp/"},
        {true, true, u"/home/u/.local/share/", u'/', u"/opt/zp/data/"},
        {false, true, u"/home/u/.local/share/", u'/', u"/home/u/.local/share/vorn/Zarnet/"},
        {false, true, u"", u'/', u"vorn/Zarnet/"},
        {true, true, u"", u'\\', u"/opt/zp/data\\"},
        {false, true, u"C:\\Users\\u\\AppData\\Local\\", u'\\', u"C:\\Users\\u\\AppData\\Local\\vorn\\Zarnet\\"},
    };
    for (const beside_program& c : cases) {
        fake_folders folders;
        if (c.marker) folders.existing_files.push_back(u"/opt/zp/portable.inf");
        if (c.editor) folders.existing_files.push_back(u"/opt/zp/Zarnet.exe");
        folders.known_folders[local_app_data_guid] = c.local_app_data;
        EXPECT_EQ(choose_data_folder(u"/opt/zp/", folders, c.separator), text(c.data_folder))
            << "marker " << c.marker << " editor " << c.editor;
    }
}

TEST(DataFolder, OnlyTheEditorCaseAsksForTheLocalDataFolder) {
    fake_folders folders;
    folders.existing_files = {u"/opt/zp/portable.inf", u"/opt/zp/Zarnet.exe"};
    choose_data_folder(u"/opt/zp/", folders, u'/');
    EXPECT_TRUE(folders.asked_guids.empty());
    folders.existing_files = {u"/opt/zp/Zarnet.exe"};
    choose_data_folder(u"/opt/zp/", folders, u'/');
    EXPECT_EQ(folders.asked_guids, (std::vector<text>{local_app_data_guid}));
}

// An installed program (neither marker nor editor beside it) whose folder
// is not writable keeps its settings in a folder of its own under the
// user's local data, created when missing.
TEST(DataFolder, ANonWritableProgramFolderGivesThePerUserFolder) {
    struct installed_case {
        bool writable;
        text local_app_data;
        char16_t separator;
        text data_folder;
        bool made;
    };
    const text per_user = per_user_folder_name;
    const installed_case cases[] = {
        {true, u"/home/u/.local/share/", u'/', u"/opt/zp/", false},
        {false, u"/home/u/.local/share/", u'/', u"/home/u/.local/share/" + per_user + u"/", true},
        {false, u"C:\\Users\\u\\AppData\\Local\\", u'\\',
         u"C:\\Users\\u\\AppData\\Local\\" + per_user + u"\\", true},
        {false, u"", u'/', u"/opt/zp/", false},  // no per-user folder known: the program folder after all
    };
    for (const installed_case& c : cases) {
        fake_folders folders;
        if (!c.writable) folders.read_only_folders.push_back(u"/opt/zp/");
        folders.known_folders[local_app_data_guid] = c.local_app_data;
        const text chosen = choose_data_folder(u"/opt/zp/", folders, c.separator);
        EXPECT_EQ(chosen, c.data_folder) << "writable " << c.writable;
        EXPECT_EQ(folders.made_folders, c.made ? std::vector<text>{chosen} : std::vector<text>{});
    }
    // The portable and editor rules do not look at the program folder's rights.
    fake_folders editor;
    editor.read_only_folders.push_back(u"/opt/zp/");
    editor.existing_files = {u"/opt/zp/portable.inf", u"/opt/zp/Zarnet.exe"};
    EXPECT_EQ(choose_data_folder(u"/opt/zp/", editor, u'/'), u"/opt/zp/data/");
}

TEST(DataFolder, RealFolderRightsAndCreation) {
    testing::temporary_folder root;
    EXPECT_TRUE(folder_writable(root.name()));
    EXPECT_FALSE(folder_writable(root.name() + u"missing/"));
    EXPECT_FALSE(folder_writable(u""));

    // The real services with a read-only program folder and a local data
    // folder inside the temporary one: the per-user folder is made on disk
    // and the settings go there and come back.
    struct installed : folder_services {
        text local;
        bool folder_writable(text_view) const override { return false; }
        text known_folder_path(text_view guid) const override { return guid == local_app_data_guid ? local : text(); }
    } system;
    system.local = root.name() + u"share/";
    const text chosen = choose_data_folder(root.name() + u"bin/", system, u'/');
    EXPECT_EQ(chosen, root.name() + u"share/" + per_user_folder_name + u"/");
    EXPECT_TRUE(std::filesystem::is_directory(root.path("share") / testing::utf8(per_user_folder_name)));
    settings values;
    values.main_w = 512;
    ASSERT_TRUE(save_settings(chosen, values));
    EXPECT_EQ(load_settings(chosen, system).main_w, 512);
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
    EXPECT_EQ(choose_data_folder(beside.name(), system, u'/'), u"/home/user/.local/share/vorn/Zarnet/");
}

}  // namespace
}  // namespace zp
