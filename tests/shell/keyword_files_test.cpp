// Keyword files: their syntax, the search for the nearest one, what a
// program is analysed with when files are missing or cannot be read, and the
// shipped file of the newer versions' words.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "analysis/dialect_checks.h"
#include "files/keyword_files.h"
#include "files/platform_files.h"
#include "shell_fixture.h"

namespace zp {
namespace {

using testing::temporary_folder;

// Tests the way from the text of a keyword file to the keyword list a program is analysed with.
// The first tests work on strings alone, through keyword_file_words_of and add_keyword_file_text.
// The keyword_tree tests then build folders on disk, where discover_keyword_file climbs from a
// starting folder and keywords_for_program joins the discovered file, the named files and the
// built-in list. Results arrive in separate fields: files used, warnings about their content,
// discovered files left out, and a failure for a named file that cannot be read.
TEST(KeywordFileSyntax, WordsCommentsAndLoneStars) {
    struct {
        text content;
        // Words come back in file order and in the letter case they were written in. A quote mark
        // starts a comment even inside a word, so math'comment gives math. A line feed, a carriage
        // return or both together end a line.
        std::vector<text> words;
        std::vector<int> lone_star_lines;
    } cases[] = {
        {u"", {}, {}},
        {u"inc mode\nframebuffer", {u"inc", u"mode", u"framebuffer"}, {}},
        {u"\tINC\t\tMode  \r\nSort\rcat", {u"INC", u"Mode", u"Sort", u"cat"}, {}},
        {u"' newer commands\ninc ' the rest: mode sort\nmap", {u"inc", u"map"}, {}},
        {u"math'comment\nfield$", {u"math", u"field$"}, {}},
        {u"mm.* bound", {u"mm.*", u"bound"}, {}},
        {u"a\n*\nb *\r\n\r\n * c", {u"a", u"b", u"c"}, {2, 3, 5}},
        {u"**  x*", {u"**", u"x*"}, {}},
        {u"'only a comment *\n\n", {}, {}},
    };
    for (const auto& c : cases) {
        const keyword_file_words found = keyword_file_words_of(c.content);
        EXPECT_EQ(found.words, c.words) << testing::utf8(c.content);
        EXPECT_EQ(found.lone_star_lines, c.lone_star_lines) << testing::utf8(c.content);
    }
}

TEST(KeywordFileSyntax, AFileTurnsItsWordsIntoKeywordsInAnyLetterCase) {
    // The aggregate starts from the built-in list with its other fields empty, so every warning
    // and file name found below comes from the one call that follows.
    program_keywords into{build_keyword_list(), {}, {}, {}, {}};
    add_keyword_file_text(into, u"k", u"INC Framebuffer\nmm.* \n *\n");
    // mm.* matches whatever begins with "mm.", even when nothing follows the dot. The word dim is
    // not in the text and shows that the built-in keywords survive the addition.
    for (text_view word : {u"inc", u"INC", u"framebuffer", u"FRAMEBUFFER", u"mm.info", u"MM.INFO$", u"mm.", u"dim"})
        EXPECT_TRUE(is_keyword(into.keywords, word)) << testing::utf8(word);
    for (text_view word : {u"incr", u"mm", u"mmx.info", u"framebuf", u"total"})
        EXPECT_FALSE(is_keyword(into.keywords, word)) << testing::utf8(word);
    EXPECT_EQ(into.warnings, std::vector<text>{u"k:3: a lone '*' would match every word; it is ignored"});
    EXPECT_EQ(into.files, std::vector<text>{u"k"});
}

// A tree of folders: top/ holding proj/ holding src/deep/.
struct keyword_tree : ::testing::Test {
    // Must stay declared before top, whose initialiser calls root.name(). GoogleTest makes a new
    // fixture object for each test, so keyword files written by one test are not seen by the next.
    temporary_folder root;
    // The paths are joined as plain text, so each one has to end in a separator for the next name
    // to be appended directly.
    text top = root.name(), proj = top + u"proj" + folder_separator,
         deep = proj + u"src" + folder_separator + u"deep" + folder_separator;

    void SetUp() override { std::filesystem::create_directories(root.path("proj/src/deep")); }
    // Expects a folder with its trailing separator. The tests write the file under its literal
    // name but build the expected path from keyword_file_name, so a changed constant makes them
    // fail.
    text keyword_file(text_view folder) { return text(folder) + keyword_file_name; }
    void write(const std::string& leaf, const std::string& bytes) { root.write(leaf, bytes); }
};

TEST_F(keyword_tree, TheNearestFileWins) {
    // The second argument is the last folder searched. Passing top keeps the climb inside the
    // temporary tree, so a keyword file somewhere above it cannot change the result.
    EXPECT_EQ(discover_keyword_file(deep, top).path, u"");
    write(".zarnetplus-keywords", "top");
    EXPECT_EQ(discover_keyword_file(deep, top).path, keyword_file(top));
    write("proj/.zarnetplus-keywords", "proj");
    EXPECT_EQ(discover_keyword_file(deep, top).path, keyword_file(proj));
    EXPECT_EQ(discover_keyword_file(proj, top).path, keyword_file(proj));
    // Start and end are the same folder here: it is still searched itself before the climb stops.
    EXPECT_EQ(discover_keyword_file(top, top).path, keyword_file(top));
    // ".." is walked back in the text, and the trailing separator may be missing.
    const text sep(1, folder_separator);
    // Three steps up from proj/src/deep lead to top. Reading the path without resolving ".." would
    // find proj's file on the way.
    EXPECT_EQ(discover_keyword_file(deep + u".." + sep + u".." + sep + u".." + sep, top).path, keyword_file(top));
    EXPECT_EQ(discover_keyword_file(proj + u"src", top).path, keyword_file(proj));
}

TEST_F(keyword_tree, TheSearchEndsAfterARepositoryAndAtHome) {
    write(".zarnetplus-keywords", "top");
    std::filesystem::create_directories(root.path("proj/.git"));
    // An empty second argument sets no home folder, so .git alone has to end the climb. proj is
    // searched, holds no keyword file, and top's file is never reached.
    EXPECT_EQ(discover_keyword_file(deep, u"").path, u"") << "a folder holding .git is the last one searched";
    std::filesystem::remove_all(root.path("proj/.git"));
    write("proj/src/.git", "gitdir: elsewhere\n");
    EXPECT_EQ(discover_keyword_file(deep, u"").path, u"") << ".git as a file (a worktree) ends it too";
    write("proj/src/.zarnetplus-keywords", "src");
    // src now holds both .git and a keyword file. Its file is found because a folder is searched
    // before its .git ends the climb.
    EXPECT_EQ(discover_keyword_file(deep, u"").path, keyword_file(proj + u"src" + folder_separator));
    // Both files in src go, so that only the home folder can end the searches that follow.
    std::filesystem::remove(root.path("proj/src/.git"));
    std::filesystem::remove(root.path("proj/src/.zarnetplus-keywords"));
    EXPECT_EQ(discover_keyword_file(deep, proj).path, u"") << "the home folder is the last one searched";
    write("proj/.zarnetplus-keywords", "proj");
    EXPECT_EQ(discover_keyword_file(deep, proj).path, keyword_file(proj));
}

#ifndef _WIN32
TEST_F(keyword_tree, AFolderOthersMayWriteToIsNeitherReadNorPassed) {
    namespace fs = std::filesystem;
    write(".zarnetplus-keywords", "top");
    write("proj/.zarnetplus-keywords", "proj");
    const text left_out = u"the keyword file " + keyword_file(proj) + u" is not used: " + keyword_folder_shared_reason;
    struct {
        const char* folder;
        fs::perms added;
        // False takes proj's file away for the length of the case, to show that a shared folder
        // ends the climb even when it has no file of its own to report.
        bool file_there;
        // A message is expected only when the shared folder itself holds a keyword file. When
        // proj/src is the shared one, proj's file is neither used nor mentioned.
        text skipped;
    } cases[] = {
        {"proj", fs::perms::others_write, true, left_out},
        {"proj", fs::perms::group_write, true, left_out},
        {"proj", fs::perms::group_write | fs::perms::others_write | fs::perms::sticky_bit, true, left_out},
        {"proj", fs::perms::group_write, false, u""},         // top's file above it is not taken either
        {"proj/src", fs::perms::others_write, true, u""},     // the search ends below proj
        {"proj/src/deep", fs::perms::others_write, true, u""},
    };
    for (const auto& c : cases) {
        if (!c.file_there) fs::remove(root.path("proj/.zarnetplus-keywords"));
        // Adds the bits to those already set, and the matching remove below takes them away again,
        // so that each case has one shared folder.
        fs::permissions(root.path(c.folder), c.added, fs::perm_options::add);
        const found_keyword_file found = discover_keyword_file(deep, top);
        EXPECT_EQ(found.path, u"") << c.folder;
        EXPECT_EQ(found.skipped, c.skipped) << c.folder;
        fs::permissions(root.path(c.folder), c.added, fs::perm_options::remove);
        if (!c.file_there) write("proj/.zarnetplus-keywords", "proj");
    }
    // With the permissions back, proj's file is found again, so the empty results above came from
    // the added bits alone.
    EXPECT_EQ(discover_keyword_file(deep, top).path, keyword_file(proj));

    // A program takes the built-in list then, and the message says which file was left out.
    fs::permissions(root.path("proj"), fs::perms::others_write, fs::perm_options::add);
    // Empty options still search for a file. game.bas is never written: the search needs only the
    // folder in its path.
    const program_keywords found = keywords_for_program(deep + u"game.bas", {}, build_keyword_list());
    EXPECT_EQ(found.skipped, std::vector<text>{left_out});
    EXPECT_TRUE(found.files.empty());
    // The word proj is the whole content of the file left out, so it would be a keyword if the
    // file had been read.
    EXPECT_FALSE(is_keyword(found.keywords, u"proj"));
}

TEST_F(keyword_tree, AFileOfAnotherUserIsLeftOutWhoeverOwnsItsFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
    const uid_t nobody = 65534;
    write(".zarnetplus-keywords", "top");
    write("proj/.zarnetplus-keywords", "proj");
    // Only the file changes hands; its folder stays with root. The result must therefore come from
    // the file's owner, and top's file is not taken in its place.
    ASSERT_EQ(::chown(testing::utf8(keyword_file(proj)).c_str(), nobody, nobody), 0);
    const found_keyword_file foreign = discover_keyword_file(deep, top);
    EXPECT_EQ(foreign.path, u"");
    EXPECT_EQ(foreign.skipped, u"the keyword file " + keyword_file(proj) + u" is not used: " + keyword_file_foreign_reason);
    // Through a link too: the file it leads to counts.
    std::filesystem::rename(root.path("proj/.zarnetplus-keywords"), root.path("proj/theirs"));
    // The link belongs to root while the renamed target keeps its foreign owner. A check of the
    // link's own owner would let the file through.
    std::filesystem::create_symlink(root.path("proj/theirs"), root.path("proj/.zarnetplus-keywords"));
    EXPECT_EQ(discover_keyword_file(deep, top).skipped, foreign.skipped);
    // Removes the link and not its target. Otherwise the write below would go through the link
    // into the foreign file instead of creating one owned by root.
    std::filesystem::remove(root.path("proj/.zarnetplus-keywords"));

    // Root's own file in a folder of another user that only its owner may write to is taken.
    write("proj/.zarnetplus-keywords", "proj");
    ASSERT_EQ(::chown(testing::utf8(proj).c_str(), nobody, nobody), 0);
    EXPECT_EQ(discover_keyword_file(deep, top).path, keyword_file(proj));
    EXPECT_EQ(discover_keyword_file(deep, top).skipped, u"");
}
#endif

#ifdef _WIN32
TEST_F(keyword_tree, ADrivesRootIsNotTrusted) {
    // Every user may create files in a drive's root.
    const std::filesystem::path drive = root.path("").root_path();
    const std::filesystem::path below = drive / ("zp-keywords-" + std::to_string(::GetCurrentProcessId()));
    std::filesystem::create_directories(below);
    const std::filesystem::path planted = drive / ".zarnetplus-keywords";
    // A keyword file already in the drive's root serves the test as it is and is not deleted
    // afterwards.
    const bool was_there = std::filesystem::exists(planted);
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // search looks at it.
    if (!was_there) std::ofstream(planted) << "inc\n";
    const found_keyword_file found = discover_keyword_file(text(below.u16string()) + folder_separator, u"");
    if (!was_there) std::filesystem::remove(planted);
    std::filesystem::remove(below);
    EXPECT_EQ(found.path, u"");
    EXPECT_NE(found.skipped.find(u".zarnetplus-keywords"), text::npos) << utf8_bytes(found.skipped);
}
#endif

TEST_F(keyword_tree, AProgramTakesTheDiscoveredFileAndTheNamedOnes) {
    write("proj/.zarnetplus-keywords", "inc\n*\n");
    write("extra", "mode ' also\nsort");
    const keyword_list built_in = build_keyword_list();
    // The first option lists the named files and the second turns the search on. The discovered
    // file is added before the named ones, as the order of files shows.
    const program_keywords both = keywords_for_program(deep + u"game.bas", {{root.file("extra")}, true}, built_in);
    EXPECT_EQ(both.files, (std::vector<text>{keyword_file(proj), root.file("extra")}));
    EXPECT_EQ(both.failure, u"");
    ASSERT_EQ(both.warnings.size(), 1u);
    EXPECT_NE(both.warnings[0].find(u":2: a lone '*'"), text::npos);
    for (text_view word : {u"inc", u"mode", u"sort"}) EXPECT_TRUE(is_keyword(both.keywords, word));
    EXPECT_FALSE(is_keyword(both.keywords, u"also"));

    // proj's file is still there, but with the search turned off its word inc must not appear.
    const program_keywords named_only = keywords_for_program(deep + u"game.bas", {{root.file("extra")}, false}, built_in);
    EXPECT_EQ(named_only.files, std::vector<text>{root.file("extra")});
    EXPECT_FALSE(is_keyword(named_only.keywords, u"inc"));

    // The search only climbs, so a program in top does not see the file in proj below it.
    const program_keywords none = keywords_for_program(top + u"game.bas", {}, built_in);
    EXPECT_TRUE(none.files.empty());
    EXPECT_FALSE(is_keyword(none.keywords, u"inc"));
}

TEST_F(keyword_tree, UnreadableFiles) {
    const keyword_list built_in = build_keyword_list();
    // A named file that is missing stops the analysis; the message names it.
    const program_keywords missing = keywords_for_program(top + u"game.bas", {{root.file("absent")}, false}, built_in);
    // Position 0 means the message starts with this text. The reason after the colon is left open.
    EXPECT_EQ(missing.failure.find(u"could not read " + root.file("absent") + u": "), 0u);
    // A named file over 1 MB, and a folder, are refused the same way.
    write("big", std::string(keyword_file_byte_limit + 1, 'a'));
    const program_keywords big = keywords_for_program(top + u"game.bas", {{root.file("big")}, false}, built_in);
    EXPECT_EQ(big.failure, u"could not read " + root.file("big") + u": " + keyword_file_too_large_reason);
    // The limit itself is allowed: a file of exactly keyword_file_byte_limit bytes is read, and
    // one byte more is refused.
    write("fits", std::string(keyword_file_byte_limit, 'a'));
    EXPECT_EQ(keywords_for_program(top + u"game.bas", {{root.file("fits")}, false}, built_in).failure, u"");
    EXPECT_NE(keywords_for_program(top + u"game.bas", {{proj}, false}, built_in).failure, u"");

    // A discovered one that cannot be read (here a folder) gives a warning; the built-in list stays.
    std::filesystem::create_directories(root.path("proj/.zarnetplus-keywords"));
    const program_keywords skipped = keywords_for_program(deep + u"game.bas", {}, built_in);
    EXPECT_EQ(skipped.failure, u"");
    EXPECT_TRUE(skipped.files.empty());
    // An unreadable discovered file is reported in skipped, while warnings stays for the content
    // of files that were read.
    EXPECT_TRUE(skipped.warnings.empty());
    ASSERT_EQ(skipped.skipped.size(), 1u);
    EXPECT_EQ(skipped.skipped[0].find(u"could not read the keyword file " + keyword_file(proj) + u": "), 0u);
    EXPECT_EQ(skipped.keywords.entries, built_in.entries);
}

// The example file holds the words the diagnostics know of newer versions,
// so that the report can drop them all with one file, and its mm.* line.
TEST(ShippedKeywordFile, HoldsTheNewerVersionsWordLists) {
    std::ifstream in(NEWER_VERSIONS_KEYWORDS, std::ios::binary);
    ASSERT_TRUE(in) << NEWER_VERSIONS_KEYWORDS;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::set<text> in_file;
    text content;  // ASCII
    // Going through unsigned char keeps a byte above 0x7F from being sign-extended: where char is
    // signed, 0xE9 would otherwise become 0xFFE9.
    for (char c : bytes.str()) content += static_cast<char16_t>(static_cast<unsigned char>(c));
    for (const text& word : keyword_file_words_of(content).words) in_file.insert(lower(word));
    // The pattern mm.* is in the file but in neither word list, so it is added by hand.
    std::set<text> in_lists = {u"mm.*"};
    for (text_view word : newer_command_words()) in_lists.emplace(word);
    for (text_view word : newer_function_words()) in_lists.emplace(word);
    // Comparing sets ignores order and repeats, but fails both for a word missing from the file
    // and for one that the lists do not have.
    EXPECT_EQ(in_file, in_lists);
}

}  // namespace
}  // namespace zp
