// The language server's includes: only from the document's folder, the
// workspace folders and the `includeRoots` setting, and never waiting on a
// file that is not a regular one.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "tests/lsp/lsp_fixture.h"

namespace zp::lsp {
namespace {

// The URIs that a rename's edits reach.
std::set<std::string> renamed_files(lsp_session& session, const std::string& uri, int line, int character) {
    json params = at(uri, line, character);
    params["newName"] = "home";
    std::set<std::string> files;
    // The answer is kept in a local because the loop below walks a reference into it. In `changes`
    // each key is a file's URI and its value the edits, so the keys alone tell how far a rename
    // went.
    const json answer = session.result("textDocument/rename", params);
    for (const auto& [file, edits] : answer["changes"].items()) files.insert(file);
    return files;
}

// A set, so neither the order of the links nor a target named twice matters to the comparisons.
std::set<std::string> link_targets(lsp_session& session, const std::string& uri) {
    std::set<std::string> targets;
    const json links = session.result("textDocument/documentLink", {{"textDocument", {{"uri", uri}}}});
    for (const json& link : links)
        targets.insert(link["target"].get<std::string>());
    return targets;
}

// `prog` and `shared` are siblings, so the folder of main.bas does not cover lib.inc: a test that
// wants the library reached has to add a root for it. The URIs that `write` returns are what the
// tests open and compare with the server's answers.
struct LspIncludeRoots : ::testing::Test {
    void SetUp() override {
        std::filesystem::create_directories(folder.path / "prog");
        std::filesystem::create_directories(folder.path / "shared");
        lib = folder.write("shared/lib.inc", "root:\nPrint 1\n");
        main = folder.write("prog/main.bas", main_text);
    }
    // A label `root` here, in /etc/passwd ("root:x:0:0:...") and in the shared library.
    const std::string main_text = "#include \"/etc/passwd\"\n#include \"../shared/lib.inc\"\nroot:\nGoTo root\n";
    // Google Test builds a new fixture for each test, so each one has its own folder and `SetUp`
    // writes the files afresh.
    temporary_folder folder;
    std::string main, lib;
};

TEST_F(LspIncludeRoots, NothingOutsideTheRootsIsReadRenamedOrLinked) {
    lsp_session session;
    session.initialize();
    session.open(main, main_text);
    const json diagnostics = session.diagnostics_of(main);
    // Each matching message adds 1, since the comparison is a bool. The program has two includes,
    // the absolute path and the one through `..`, so the count must be 2.
    int outside = 0;
    for (const json& d : diagnostics)
        outside += d["message"].get<std::string>().find("outside the program's folder") != std::string::npos;
    EXPECT_EQ(outside, 2) << diagnostics.dump();
    EXPECT_EQ(renamed_files(session, main, 2, 0), std::set<std::string>{main});
    EXPECT_TRUE(link_targets(session, main).empty());
}

TEST_F(LspIncludeRoots, WorkspaceFoldersAndTheSettingAddRoots) {
    const std::string shared = uri_of_path(utf16_from_utf8((folder.path / "shared").generic_string()));
    const std::set<std::string> both{main, lib};
    {
        lsp_session session;
        // The workspace folder here is `shared` and not the document's own folder, so this also
        // shows that main.bas stays in reach when the workspace lies elsewhere.
        session.initialize({{"capabilities", json::object()}, {"workspaceFolders", {{{"uri", shared}, {"name", "shared"}}}}});
        session.open(main, main_text);
        EXPECT_EQ(renamed_files(session, main, 2, 0), both);
        // One target, not two: the added root lets lib.inc through, while /etc/passwd is still
        // outside and gets no link.
        EXPECT_EQ(link_targets(session, main), std::set<std::string>{lib});
    }
    {
        lsp_session session;
        // The root is given as a plain path here and as a `file:` URI in the block below; the
        // setting takes both.
        session.initialize({{"capabilities", json::object()},
                            {"initializationOptions", {{"includeRoots", {(folder.path / "shared").string()}}}}});
        session.open(main, main_text);
        EXPECT_EQ(renamed_files(session, main, 2, 0), both);
    }
    {
        lsp_session session;
        session.initialize();
        session.open(main, main_text);
        // This first answer, with no root added, shows that the later ones come from the
        // notifications. The document is neither reopened nor edited in between, so a change of
        // roots must itself lead to a new analysis.
        EXPECT_EQ(renamed_files(session, main, 2, 0), std::set<std::string>{main});
        session.notify("workspace/didChangeConfiguration", {{"settings", {{"zarnetplus", {{"includeRoots", {shared}}}}}}});
        EXPECT_EQ(renamed_files(session, main, 2, 0), both);
        // Empties the setting before the workspace folder is added, so that at the last check the
        // folder is what supplies the root.
        session.notify("workspace/didChangeConfiguration", {{"settings", {{"zarnetplus", {{"includeRoots", json::array()}}}}}});
        session.notify("workspace/didChangeWorkspaceFolders",
                       {{"event", {{"added", {{{"uri", shared}, {"name", "shared"}}}}, {"removed", json::array()}}}});
        EXPECT_EQ(renamed_files(session, main, 2, 0), both);
    }
}

TEST_F(LspIncludeRoots, ARelativeRootLiesInTheWorkspaceFolderNotTheServersWorkingFolder) {
    const std::string prog = uri_of_path(utf16_from_utf8((folder.path / "prog").generic_string()));
    lsp_session session;
    // `../shared` taken against the workspace folder `prog` gives the `shared` beside it. Taken
    // against the folder the test happens to run in, it would miss lib.inc and the rename would
    // stay in main.bas.
    session.initialize({{"capabilities", json::object()},
                        {"workspaceFolders", {{{"uri", prog}, {"name", "prog"}}}},
                        {"initializationOptions", {{"includeRoots", {"../shared"}}}}});
    session.open(main, main_text);
    EXPECT_EQ(renamed_files(session, main, 2, 0), (std::set<std::string>{main, lib}));
}

// Names are found as the devices find them, letter case ignored where the
// name as written finds nothing, and each file is read once, whatever path
// leads to it.
TEST(LspIncludes, NamesAreFoundIgnoringLetterCaseAndEachFileOnce) {
    temporary_folder folder;
    std::filesystem::create_directories(folder.path / "Lib");
    const std::string lib = folder.write("Lib/xd_sounds.inc", "Sub Chime(n)\nEnd Sub\n");
    // Two names that differ in letter case alone, neither written as `two.inc`, so the search that
    // ignores case has no single answer. This needs a file system that tells letter case apart.
    folder.write("TWO.inc", "a = 1\n");
    folder.write("Two.inc", "b = 1\n");
    // `d` leads back to the folder itself, so `d/Lib/xd_sounds.inc` is the library by a second
    // path. The hard link below is a third, and resolving symbolic links would not reveal it: the
    // two names have to be known as one file.
    std::filesystem::create_directory_symlink(".", folder.path / "d");
    std::filesystem::create_hard_link(folder.path / "Lib/xd_sounds.inc", folder.path / "hard.inc");
    const std::string main_text = "#include \"lib/XD_Sounds.inc\"\n#include \"two.inc\"\n#include \"d/Lib/xd_sounds.inc\"\n"
                                  "#include \"hard.inc\"\nChime 1\n";
    const std::string main = folder.write("main.bas", main_text);
    lsp_session session;
    session.initialize();
    session.open(main, main_text);
    const json diagnostics = session.diagnostics_of(main);
    // Each entry reads code/severity@line:character, where the protocol's severity 1 is an error
    // and 3 is information. A difference in letter case is thus reported but the file is still
    // included, while the other three includes fail.
    EXPECT_EQ(described(diagnostics), (std::vector<std::string>{"includeCase/3@0:0", "missingInclude/1@1:0",
                                                                "missingInclude/1@2:0", "missingInclude/1@3:0"}))
        << diagnostics.dump();
    for (const json& d : diagnostics) {
        const std::string message = d["message"].get<std::string>();
        if (d["code"] == "includeCase") {
            EXPECT_EQ(message, "\"lib/XD_Sounds.inc\" found as " + (folder.path / "Lib/xd_sounds.inc").string() +
                                   " (letter case differs)");
            // The range covers the whole directive: `#include` and a blank are 9 characters, the
            // quoted name 17, the two quotes 2, together 28.
            EXPECT_EQ(d["range"]["end"], (json{{"line", 0}, {"character", 28}}));
        } else if (d["range"]["start"]["line"] == 1) {
            EXPECT_NE(message.find("matches several files"), std::string::npos) << message;
        } else {
            EXPECT_NE(message.find("was included already"), std::string::npos) << message;
        }
    }
    EXPECT_EQ(where(session.result("textDocument/definition", at(main, 4, 0))), "xd_sounds.inc 0:4-9");
    // An open document is found by the same rule, its text as the editor holds it.
    session.open(lib, "\nSub Chime(n)\nEnd Sub\n");
    session.diagnostics_of(main);
    EXPECT_EQ(where(session.result("textDocument/definition", at(main, 4, 0))), "xd_sounds.inc 1:4-9");
}

// `zarnetplus.driveRoot` names what "A:/" stands for, a relative path taken
// against the workspace folder; it is an include root too.
TEST(LspIncludes, TheDriveRootSettingIsWhatADrivePrefixStandsFor) {
    temporary_folder folder;
    std::filesystem::create_directories(folder.path / "card/General");
    std::filesystem::create_directories(folder.path / "card/prog");
    const std::string gen = folder.write("card/General/gen.inc", "Sub Gen\nEnd Sub\n");
    const std::string main_text = "#include \"A:/General/gen.inc\"\nGen\n";
    const std::string main = folder.write("card/prog/main.bas", main_text);
    const std::string workspace = folder.uri_of("card/prog");
    lsp_session session;
    session.initialize({{"capabilities", json::object()}, {"workspaceFolders", {{{"uri", workspace}, {"name", "prog"}}}}});
    session.open(main, main_text);
    EXPECT_EQ(described(session.diagnostics_of(main)), (std::vector<std::string>{"missingInclude/1@0:0", "notAProcedure/2@1:0"}))
        << "by default the document's folder";
    // `..` from the workspace folder card/prog is card, so `A:/General/gen.inc` becomes
    // card/General/gen.inc. That file lies outside the document's folder, so it can be read only
    // because the drive root counts as an include root.
    session.notify("workspace/didChangeConfiguration", {{"settings", {{"zarnetplus", {{"driveRoot", ".."}}}}}});
    EXPECT_EQ(session.diagnostics_of(main), json::array());
    EXPECT_EQ(where(session.result("textDocument/definition", at(main, 1, 0))), "gen.inc 0:4-7");
    EXPECT_EQ(link_targets(session, main), std::set<std::string>{gen});
    session.notify("workspace/didChangeConfiguration", {{"settings", {{"zarnetplus", {{"driveRoot", 5}}}}}});
    EXPECT_NE(std::find_if(session.sent.begin(), session.sent.end(),
                           [](const json& m) {
                               return m.value("method", "") == "window/showMessage" &&
                                      m["params"]["message"] == "zarnetplus.driveRoot is a folder path; the setting is left as it was";
                           }),
              session.sent.end());
    // The definition is still found, so the refused value 5 left `..` in force instead of bringing
    // back the default.
    EXPECT_EQ(where(session.result("textDocument/definition", at(main, 1, 0))), "gen.inc 0:4-7");
}

// A program past the bound of a whole program is not analysed, and the client is told once.
TEST(LspIncludes, AWholeProgramPastTheBoundIsSaidAndNotAnalysed) {
    temporary_folder folder;
    folder.write("big.inc", "");
    std::filesystem::resize_file(folder.path / "big.inc", max_program_characters + 1);  // sparse: nothing is read
    const std::string main_text = "#include \"big.inc\"\nx = y\n";
    const std::string main = folder.write("main.bas", main_text);
    lsp_session session;
    session.initialize();
    session.open(main, main_text);
    EXPECT_EQ(session.diagnostics_of(main), json::array());
    // Counts anew over everything sent so far at each call, so the same check serves before and
    // after the edit. Type 1 is the protocol's error message.
    const auto told = [&] {
        return std::count_if(session.sent.begin(), session.sent.end(), [](const json& m) {
            return m.value("method", "") == "window/showMessage" && m["params"]["type"] == 1 &&
                   m["params"]["message"].get<std::string>().find("would pass the 268435456 characters") != std::string::npos;
        });
    };
    EXPECT_EQ(told(), 1);
    // The edit leaves big.inc included, so the program is still past the bound and is judged a
    // second time; the count must stay at 1 all the same.
    session.notify("textDocument/didChange", {{"textDocument", {{"uri", main}, {"version", 2}}},
                                              {"contentChanges", {{{"text", main_text + "z = 1\n"}}}}});
    session.diagnostics_of(main);
    EXPECT_EQ(told(), 1) << "said once";
    EXPECT_EQ(session.result("textDocument/documentSymbol", {{"textDocument", {{"uri", main}}}}), json::array());
}

TEST(LspIncludes, AFifoWithAWriterIsNoIncludeAndBlocksNothing) {
    temporary_folder folder;
    const std::filesystem::path fifo = folder.path / "fifo.inc";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening for both reading and writing does not wait for another end on Linux. While this
    // descriptor is open, a blocking read of the FIFO finds neither data nor an end of file and
    // would hang, which is what the server must not run into.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);  // writes nothing until the end
    ASSERT_GE(writer, 0);
    const std::string main = folder.write("main.bas", "#include \"fifo.inc\"\ntotal = 1\n");
    lsp_session session;
    session.initialize();
    session.open(main, "#include \"fifo.inc\"\ntotal = 1\n");
    const json diagnostics = session.diagnostics_of(main);
    ::close(writer);  // lets a reader that waits on it go on, so the server can end
    // Checked after the close because a failed ASSERT leaves the test at once, and the descriptor
    // would stay open. It also guards the `diagnostics[0]` below.
    ASSERT_FALSE(diagnostics.empty());
    EXPECT_NE(diagnostics[0]["message"].get<std::string>().find("not a regular file"), std::string::npos)
        << diagnostics.dump();
    // A second document shows that the server still answers after meeting the FIFO: `x` stands on
    // both lines, so there are two references.
    const std::string other = folder.write("other.bas", "x = 1\nx = 2\n");
    session.open(other, "x = 1\nx = 2\n");
    EXPECT_EQ(session.result("textDocument/references", at(other, 0, 0)).size(), 2u);
}

// Announced by watched "created" events, as the first scan would find them:
// a regular file is a program, a FIFO or a link to standard input is not.
TEST(LspWorkspacePrograms, OnlyARegularFileMadeLaterIsAProgram) {
    temporary_folder folder;
    const std::string good = folder.write("good.bas", "x = 1\n");
    lsp_session session;
    session.initialize({{"capabilities", json::object()}, {"workspaceFolders", {{{"uri", folder.uri_of("")}, {"name", "w"}}}}});
    // Waits, for 20 seconds at most, until the first scan has found good.bas and the worker is
    // idle. The files below are made only after that, so the scan cannot have picked them up and
    // the events must account for them.
    run_events_until(session.state, [&] { return !session.state.workspace.programs.empty() && session.state.worker.idle(); },
                     std::chrono::seconds(20));
    ASSERT_EQ(::mkfifo((folder.path / "fifo.bas").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/stdin", folder.path / "stdin.bas");
    const std::string made = folder.write("made.bas", "y = 1\n");
    json changes = json::array();
    // Type 1 is the protocol's "created". All three names end in .bas, so the extension cannot
    // tell them apart; the kind of file has to.
    for (const char* name : {"fifo.bas", "stdin.bas", "made.bas"}) changes.push_back({{"uri", folder.uri_of(name)}, {"type", 1}});
    session.notify("workspace/didChangeWatchedFiles", {{"changes", changes}});
    EXPECT_EQ(session.state.workspace.programs, (std::set<std::string>{good, made}));
}

}  // namespace
}  // namespace zp::lsp
