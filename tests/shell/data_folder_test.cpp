// Choosing the data folder from what lies beside the program.

#include <gtest/gtest.h>

#include "shell/data_folder.h"
#include "shell/platform_files.h"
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
