// The language server's includes: only from the document's folder, the
// workspace folders and the `includeRoots` setting, and never waiting on a
// file that is not a regular one.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "tests/lsp/lsp_fixture.h"

namespace zp::lsp {
namespace {

// The URIs that a rename's edits reach.
std::set<std::string> renamed_files(lsp_session& session, const std::string& uri, int line, int character) {
    json params = at(uri, line, character);
    params["newName"] = "home";
    std::set<std::string> files;
    const json answer = session.result("textDocument/rename", params);
    for (const auto& [file, edits] : answer["changes"].items()) files.insert(file);
    return files;
}

std::set<std::string> link_targets(lsp_session& session, const std::string& uri) {
    std::set<std::string> targets;
    const json links = session.result("textDocument/documentLink", {{"textDocument", {{"uri", uri}}}});
    for (const json& link : links)
        targets.insert(link["target"].get<std::string>());
    return targets;
}

struct LspIncludeRoots : ::testing::Test {
    void SetUp() override {
        std::filesystem::create_directories(folder.path / "prog");
        std::filesystem::create_directories(folder.path / "shared");
        lib = folder.write("shared/lib.inc", "root:\nPrint 1\n");
        main = folder.write("prog/main.bas", main_text);
    }
    // A label `root` here, in /etc/passwd ("root:x:0:0:...") and in the shared library.
    const std::string main_text = "#include \"/etc/passwd\"\n#include \"../shared/lib.inc\"\nroot:\nGoTo root\n";
    temporary_folder folder;
    std::string main, lib;
};

TEST_F(LspIncludeRoots, NothingOutsideTheRootsIsReadRenamedOrLinked) {
    lsp_session session;
    session.initialize();
    session.open(main, main_text);
    const json diagnostics = session.diagnostics_of(main);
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
        session.initialize({{"capabilities", json::object()}, {"workspaceFolders", {{{"uri", shared}, {"name", "shared"}}}}});
        session.open(main, main_text);
        EXPECT_EQ(renamed_files(session, main, 2, 0), both);
        EXPECT_EQ(link_targets(session, main), std::set<std::string>{lib});
    }
    {
        lsp_session session;
        session.initialize({{"capabilities", json::object()},
                            {"initializationOptions", {{"includeRoots", {(folder.path / "shared").string()}}}}});
        session.open(main, main_text);
        EXPECT_EQ(renamed_files(session, main, 2, 0), both);
    }
    {
        lsp_session session;
        session.initialize();
        session.open(main, main_text);
        EXPECT_EQ(renamed_files(session, main, 2, 0), std::set<std::string>{main});
        session.notify("workspace/didChangeConfiguration", {{"settings", {{"zarnetplus", {{"includeRoots", {shared}}}}}}});
        EXPECT_EQ(renamed_files(session, main, 2, 0), both);
        session.notify("workspace/didChangeConfiguration", {{"settings", {{"zarnetplus", {{"includeRoots", json::array()}}}}}});
        session.notify("workspace/didChangeWorkspaceFolders",
                       {{"event", {{"added", {{{"uri", shared}, {"name", "shared"}}}}, {"removed", json::array()}}}});
        EXPECT_EQ(renamed_files(session, main, 2, 0), both);
    }
}

TEST_F(LspIncludeRoots, ARelativeRootLiesInTheWorkspaceFolderNotTheServersWorkingFolder) {
    const std::string prog = uri_of_path(utf16_from_utf8((folder.path / "prog").generic_string()));
    lsp_session session;
    session.initialize({{"capabilities", json::object()},
                        {"workspaceFolders", {{{"uri", prog}, {"name", "prog"}}}},
                        {"initializationOptions", {{"includeRoots", {"../shared"}}}}});
    session.open(main, main_text);
    EXPECT_EQ(renamed_files(session, main, 2, 0), (std::set<std::string>{main, lib}));
}

TEST(LspIncludes, AFifoWithAWriterIsNoIncludeAndBlocksNothing) {
    temporary_folder folder;
    const std::filesystem::path fifo = folder.path / "fifo.inc";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);  // writes nothing until the end
    ASSERT_GE(writer, 0);
    const std::string main = folder.write("main.bas", "#include \"fifo.inc\"\ntotal = 1\n");
    lsp_session session;
    session.initialize();
    session.open(main, "#include \"fifo.inc\"\ntotal = 1\n");
    const json diagnostics = session.diagnostics_of(main);
    ::close(writer);  // lets a reader that waits on it go on, so the server can end
    ASSERT_FALSE(diagnostics.empty());
    EXPECT_NE(diagnostics[0]["message"].get<std::string>().find("not a regular file"), std::string::npos)
        << diagnostics.dump();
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
    run_events_until(session.state, [&] { return !session.state.workspace.programs.empty() && session.state.worker.idle(); },
                     std::chrono::seconds(20));
    ASSERT_EQ(::mkfifo((folder.path / "fifo.bas").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/stdin", folder.path / "stdin.bas");
    const std::string made = folder.write("made.bas", "y = 1\n");
    json changes = json::array();
    for (const char* name : {"fifo.bas", "stdin.bas", "made.bas"}) changes.push_back({{"uri", folder.uri_of(name)}, {"type", 1}});
    session.notify("workspace/didChangeWatchedFiles", {{"changes", changes}});
    EXPECT_EQ(session.state.workspace.programs, (std::set<std::string>{good, made}));
}

}  // namespace
}  // namespace zp::lsp
