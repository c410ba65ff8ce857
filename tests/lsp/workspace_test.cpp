// The language server on a workspace of several programs: the scan of its
// folders, an included file opened alone and answered from every program
// that includes it, the file names of hover, and the settings.

#include <map>
#include <set>

#include "lsp/file_names.h"
#include "lsp/workspace_index.h"
#include "tests/lsp/lsp_fixture.h"

namespace zp::lsp {
namespace {

// Two programs share lib/sprites.inc, whose Draw adds to their global frames.
const char sprites_text[] =
    "Sub Draw(n)\n"               // 0
    "  frames = frames + n\n"     // 1
    "End Sub\n";                  // 2
// Positions asked of the server count lines and characters from 0, so the call of Draw here is
// 2:0-4. Hover text counts lines from 1.
const char game_text[] =
    "Dim frames\n"                     // 0
    "#Include \"lib/sprites.inc\"\n"   // 1
    "Draw 1\n";                        // 2
// Draw is called from inside Redraw and not from the top level, so this program gives a named
// caller in the call hierarchy, where game.bas gives the main program. The two leading spaces put
// the call at 3:2-6.
const char editor_text[] =
    "Dim frames\n"                     // 0
    "#Include \"lib/sprites.inc\"\n"   // 1
    "Sub Redraw\n"                     // 2
    "  Draw 2\n"                       // 3
    "End Sub\n"                        // 4
    "Redraw\n";                        // 5

// SetUp writes the files but leaves the session uninitialized. A test then calls start, or
// initializes the session itself when the workspace must be given another way.
class LspWorkspace : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder.path / "lib");
        sprites = folder.write("lib/sprites.inc", sprites_text);
        game = folder.write("game.bas", game_text);
        editor = folder.write("editor.bas", editor_text);
        // Neither program includes this file, and y is declared nowhere in it, so an analysis of
        // the file alone has one undeclared name to report, at 1:2.
        lone = folder.write("lib/lone.inc", "Sub Lonely\n  y = 1\nEnd Sub\n");
    }

    // Starts the session on the folder and waits for its programs' analyses.
    void start(json capabilities = json::object()) {
        session.initialize({{"capabilities", std::move(capabilities)},
                            {"workspaceFolders", {{{"uri", folder.uri_of("")}, {"name", "w"}}}}});
        // The count of programs is part of the condition so that the wait cannot end while the
        // list is still empty. Twenty seconds is the bound for a slow machine, not an expected
        // time.
        run_events_until(
            session.state, [&] { return session.state.workspace.programs.size() == 2 && !workspace_pending(session.state); },
            std::chrono::seconds(20));
        // The two .inc files must not be taken for programs. ASSERT_EQ can stand only in a
        // function that returns void, so start cannot hand back a value.
        ASSERT_EQ(session.state.workspace.programs, (std::set<std::string>{editor, game}));
    }

    // Members are destroyed in reverse order, so the session ends before the folder its files are
    // in.
    temporary_folder folder;
    // These hold file URIs, as folder.write returns them, so they can be passed to the session and
    // compared with the URIs in its answers.
    std::string sprites, game, editor, lone;
    lsp_session session;
};

TEST_F(LspWorkspace, AnIncludeOpenedAloneIsAnsweredFromEveryProgramThatIncludesIt) {
    // The progress capability is declared here because the end of the test checks the progress
    // messages that the start-up sent.
    start({{"window", {{"workDoneProgress", true}}}});
    session.open(sprites, sprites_text);
    // frames is the programs' global, not an undeclared name of Draw.
    EXPECT_TRUE(session.diagnostics_of(sprites).empty());

    EXPECT_EQ(locations(session.result("textDocument/references", at(sprites, 0, 5))),
              (std::vector<std::string>{"editor.bas 3:2-6", "game.bas 2:0-4", "sprites.inc 0:4-8"}));
    // frames has a separate declaration in each program, and both are expected because the shared
    // line uses whichever program's global is in force. The list is in text order, which puts
    // 1:11-17 before 1:2-8.
    EXPECT_EQ(locations(session.result("textDocument/references", at(sprites, 1, 3))),
              (std::vector<std::string>{"editor.bas 0:4-10", "game.bas 0:4-10", "sprites.inc 1:11-17", "sprites.inc 1:2-8"}));

    json rename = at(sprites, 0, 5);
    rename["newName"] = "Paint";
    // The changes are keyed by URI: the include with the declaration, and the two programs with
    // one call each, though neither program is open yet.
    const json changes = session.result("textDocument/rename", rename)["changes"];
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[sprites].size(), 1u);  // the shared file is edited once
    EXPECT_EQ(changes[game][0]["range"]["start"]["line"], 2);
    EXPECT_EQ(changes[editor][0]["range"]["start"]["line"], 3);

    const json items = session.result("textDocument/prepareCallHierarchy", at(sprites, 0, 5));
    // Two programs read the same Sub, but it is one item. The test must stop here on any other
    // count, since items[0] is used next.
    ASSERT_EQ(items.size(), 1u);
    // A set makes the check independent of the order in which the programs' calls come back. The
    // file name is what where returns up to its first space.
    std::set<std::string> caller_files;
    for (const json& call : session.result("callHierarchy/incomingCalls", {{"item", items[0]}}))
        caller_files.insert(call["from"]["name"].get<std::string>() + " in " + where(call["from"]).substr(0, where(call["from"]).find(' ')));
    // A call outside any Sub has no procedure to name, so game.bas is listed under "(main
    // program)".
    EXPECT_EQ(caller_files, (std::set<std::string>{"(main program) in game.bas", "Redraw in editor.bas"}));

    // The workspace's symbols, from programs that are not open.
    const json redraw = session.result("workspace/symbol", {{"query", "redraw"}});
    ASSERT_EQ(redraw.size(), 1u);
    EXPECT_EQ(where(redraw[0]["location"]), "editor.bas 2:4-10");

    // Hover in the include shows the rows of each program that reads it, its lines named from the workspace folder.
    const std::string n = session.result("textDocument/hover", at(sprites, 1, 20))["contents"]["value"];
    EXPECT_NE(n.find("In **editor.bas**: declared on line lib/sprites.inc:1."), std::string::npos) << n;
    EXPECT_NE(n.find("| lib/sprites.inc:1 lib/sprites.inc:2 |"), std::string::npos) << n;
    const std::string frames = session.result("textDocument/hover", at(sprites, 1, 3))["contents"]["value"];
    // The include uses frames twice on its second line, but the Lines column names that line once.
    // The declaration comes from the program, so the same hover gives a different line for each
    // program.
    EXPECT_NE(frames.find("In **editor.bas**: declared on line editor.bas:1.\n\n| Scope | Name | Type | Lines |\n|---|---|---|---|\n"
                          "| Global | frames |  | editor.bas:1 lib/sprites.inc:2 |"),
              std::string::npos)
        << frames;
    EXPECT_NE(frames.find("In **game.bas**: declared on line game.bas:1."), std::string::npos) << frames;
    // In a program of its own, lines are named from the main file's folder.
    session.open(game, game_text);
    const std::string in_game = session.result("textDocument/hover", at(game, 0, 5))["contents"]["value"];
    EXPECT_NE(in_game.find("Declared on line game.bas:1."), std::string::npos) << in_game;
    // Asked from a program's own file, hover must stay within that program. The other program also
    // has a global named frames, so its name would show up here if the answers were mixed.
    EXPECT_EQ(in_game.find("editor.bas"), std::string::npos) << in_game;

    // The scan and the analyses of the programs it found were shown as progress: created, begun, each share analysed, ended.
    std::vector<std::string> progress;
    // sent holds the server's messages in order and has not been cleared since the start, so the
    // whole course of the progress can be read from it.
    for (const json& m : session.sent) {
        // Responses carry no method, so the empty default lets them pass through the loop
        // unmatched.
        const std::string method = m.value("method", "");
        if (method == "window/workDoneProgress/create") progress.push_back("create");
        if (method != "$/progress") continue;
        const json& value = m["params"]["value"];
        progress.push_back(value["kind"].get<std::string>() + (value.contains("percentage") ? " " + value["percentage"].dump() : ""));
    }
    // With two programs, one analysed is 50 percent. The second completes the work, and that is
    // told by "end" and not by a report of 100. Opening the documents later must not begin another
    // progress.
    EXPECT_EQ(progress, (std::vector<std::string>{"create", "begin", "report 0", "report 50", "end"}));
}

// Three programs share lib/shared.inc, whose Show adds to each one's own global total.
const char shared_text[] =
    "Sub Show(n)\n"              // 0
    "  total = total + n\n"      // 1
    "End Sub\n";                 // 2
// total is at 0:4-9 and 3:6-11. The other uses this program sees are in the include.
const char first_text[] = "Dim total\n#Include \"lib/shared.inc\"\nShow 1\nPrint total\n";
const char second_text[] = "Dim total\n#Include \"lib/shared.inc\"\nShow 2\n";
// This program never calls Show, but including its text is enough to tie total to the shared name.
// best is declared here alone, which makes it the clashing name further down.
const char third_text[] = "Dim total, best\n#Include \"lib/shared.inc\"\nbest = total\n";

// The edits of a rename as "file line:start-end" of each, sorted.
std::vector<std::string> edited(const json& answer) {
    std::vector<std::string> out;
    for (const auto& [uri, edits] : answer["changes"].items())
        for (const json& edit : edits) out.push_back(where({{"uri", uri}, {"range", edit["range"]}}));
    // Sorting removes the order of files and edits from the comparison. Repeated edits are kept,
    // so an include edited once per program would make the list too long.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(LspSharedRename, ANameOfASharedIncludeIsRenamedInEveryProgramOrRefused) {
    temporary_folder folder;
    std::filesystem::create_directories(folder.path / "lib");
    const std::string shared = folder.write("lib/shared.inc", shared_text);
    const std::string first = folder.write("first.bas", first_text), second = folder.write("second.bas", second_text),
                      third = folder.write("third.bas", third_text);
    lsp_session session;
    session.initialize({{"capabilities", json::object()}, {"workspaceFolders", {{{"uri", folder.uri_of("")}, {"name", "w"}}}}});
    run_events_until(session.state, [&] { return session.state.workspace.programs.size() == 3 && !workspace_pending(session.state); },
                     std::chrono::seconds(20));
    // All the files are opened with the same text that is on disk, so the rename can be asked from
    // any of them with the same expected edits.
    for (const auto& [uri, text] : {std::pair{first, first_text}, {second, second_text}, {third, third_text}, {shared, shared_text}})
        session.open(uri, text);

    // Seven edits in four files. The include joins the three separate globals: renaming total in
    // one program changes shared.inc, and the other programs would then lose their match unless
    // their own total is renamed too.
    const std::vector<std::string> everywhere{"first.bas 0:4-9",  "first.bas 3:6-11",  "second.bas 0:4-9", "shared.inc 1:10-15",
                                              "shared.inc 1:2-7", "third.bas 0:4-9",   "third.bas 2:7-12"};
    struct asked { std::string uri; int line, character; };
    // The positions cover a use in a program, a declaration, a use in a program that never calls
    // Show, and a use in the include. Each must lead to the same set of edits.
    for (const asked& from : {asked{first, 3, 7}, asked{second, 0, 5}, asked{third, 2, 8}, asked{shared, 1, 3}}) {
        json rename = at(from.uri, from.line, from.character);
        rename["newName"] = "sum";
        // The answer is a list of edits that the test does not apply, so the next pass starts from
        // unchanged texts.
        EXPECT_EQ(edited(session.result("textDocument/rename", rename)), everywhere) << from.uri;
    }
    // best is a global of the third program only: the rename would merge it with total there.
    json clash = at(first, 0, 5);
    clash["newName"] = "best";
    const json refused = session.request("textDocument/rename", clash);
    EXPECT_EQ(refused["error"]["code"], error_code::request_failed);
    EXPECT_EQ(refused["error"]["message"], "best is already the name of a global in third.bas, line 1");
}

TEST(LspSharedRename, RequestsWaitForTheWorkspacesProgramsOrFailPastTheBound) {
    temporary_folder folder;
    std::filesystem::create_directories(folder.path / "lib");
    const std::string shared = folder.write("lib/shared.inc", shared_text);
    folder.write("first.bas", first_text), folder.write("second.bas", second_text), folder.write("third.bas", third_text);
    // Both sessions below start from the same parameters. They differ in whether the worker is
    // allowed to run.
    const json workspace = {{"capabilities", json::object()}, {"workspaceFolders", {{{"uri", folder.uri_of("")}, {"name", "w"}}}}};
    json rename = at(shared, 1, 3);
    rename["newName"] = "sum";
    {
        // Asked at once, before the scan or any program's analysis is done: the answer waits for them.
        lsp_session session;
        // There is no run_events_until here, unlike the other tests: the request has to do the
        // waiting itself. Seven edits prove that all three programs were in when it was answered.
        session.initialize(workspace);
        session.open(shared, shared_text);
        EXPECT_EQ(edited(session.result("textDocument/rename", rename)).size(), 7u);
    }
    // While the workspace cannot be read, the request fails once the bound passes, and the server goes on.
    lsp_session session;
    // The worker is held before initialize, so that nothing of the workspace can be read before
    // the request is made.
    session.state.worker.hold(true);
    session.initialize(workspace);
    // A bound of 50 ms makes the failure come quickly.
    session.notify("workspace/didChangeConfiguration", {{"settings", {{"zarnetplus", {{"workspaceWaitMs", 50}}}}}});
    session.open(shared, shared_text);
    const json refused = session.request("textDocument/rename", rename);
    EXPECT_EQ(refused["error"]["code"], error_code::request_failed);
    EXPECT_NE(refused["error"]["message"].get<std::string>().find("the workspace is still being read"), std::string::npos);
    session.state.worker.hold(false);
    // The bound is raised before asking again, since the reading starts only now and could outlast
    // 50 ms. The same request then gives the same seven edits as in the first session.
    session.notify("workspace/didChangeConfiguration", {{"settings", {{"zarnetplus", {{"workspaceWaitMs", 10000}}}}}});
    EXPECT_EQ(edited(session.result("textDocument/rename", rename)).size(), 7u);
}

TEST(LspFileRenames, IncludeLinesFollowARenamedOrMovedFileInTheirOwnSpelling) {
    temporary_folder folder;
    std::filesystem::create_directories(folder.path / "lib");
    std::filesystem::create_directories(folder.path / "apps");
    // The paths below differ in form: relative, from the drive, and upward with backslashes. An
    // edit covers the text between the quotes, so "lib/shared.inc" is 10-24 and a comment after
    // the closing quote is left alone.
    const std::string shared = folder.write("lib/shared.inc", "Sub Show\nEnd Sub\n");
    folder.write("lib/more.inc", "Sub More\nEnd Sub\n");
    const std::string first = folder.write("first.bas", "#Include \"lib/shared.inc\"\nShow\n");
    // The root of A: corresponds to the workspace folder, so the new name keeps the drive:
    // A:/common/shared.inc. Moving this program would not change what the line means.
    const std::string second = folder.write("second.bas", "#include \"A:/lib/shared.inc\" ' by the drive\nShow\n");
    // The first line keeps its backslashes and the second its slashes when they are rewritten.
    // Moved up to the workspace folder, the program no longer needs the leading "..". Renaming lib
    // touches four lines: these two, and one in each of the other programs.
    const std::string third = folder.write("apps/third.bas", "#INCLUDE \"..\\lib\\shared.inc\"\n#Include \"../lib/more.inc\"\nShow\n");
    lsp_session session;
    session.initialize({{"capabilities", json::object()}, {"workspaceFolders", {{{"uri", folder.uri_of("")}, {"name", "w"}}}}});
    run_events_until(session.state, [&] { return session.state.workspace.programs.size() == 3 && !workspace_pending(session.state); },
                     std::chrono::seconds(20));
    // The request is made before a rename takes place and nothing is moved on disk, so each call
    // below starts from the same layout.
    const auto renamed = [&](const json& files) {
        std::vector<std::string> out;
        const json answer = session.result("workspace/willRenameFiles", {{"files", files}});
        // The server may answer null when there is nothing to edit, which counts here as an empty
        // list.
        if (answer.is_null()) return out;
        for (const auto& [uri, edits] : answer["changes"].items())
            for (const json& edit : edits) out.push_back(where({{"uri", uri}, {"range", edit["range"]}}) + " " + edit["newText"].get<std::string>());
        std::sort(out.begin(), out.end());
        return out;
    };
    // The include moves to another folder: each program's line names its new place.
    EXPECT_EQ(renamed(json::array({{{"oldUri", shared}, {"newUri", folder.uri_of("common/shared.inc")}}})),
              (std::vector<std::string>{"first.bas 0:10-24 common/shared.inc", "second.bas 0:10-27 A:/common/shared.inc",
                                        "third.bas 0:10-27 ..\\common\\shared.inc"}));
    // A program moves: its own relative lines follow it, the drive path does not need to.
    EXPECT_EQ(renamed(json::array({{{"oldUri", third}, {"newUri", folder.uri_of("third.bas")}}})),
              (std::vector<std::string>{"third.bas 0:10-27 lib\\shared.inc", "third.bas 1:10-25 lib/more.inc"}));
    // The folder of the includes is renamed.
    EXPECT_EQ(renamed(json::array({{{"oldUri", folder.uri_of("lib")}, {"newUri", folder.uri_of("inc")}}})).size(), 4u);
    // A file no program reads: nothing to edit.
    EXPECT_TRUE(renamed(json::array({{{"oldUri", folder.uri_of("notes.txt")}, {"newUri", folder.uri_of("n.txt")}}})).empty());
}

TEST_F(LspWorkspace, AnIncludeNoProgramIncludesIsAnalysedAlone) {
    start();
    session.open(lone, "Sub Lonely\n  y = 1\nEnd Sub\n");
    // The form is name/severity@line:character. The severities are the protocol's numbers: 1
    // error, 2 warning, 3 information, 4 hint.
    EXPECT_EQ(described(session.diagnostics_of(lone)), (std::vector<std::string>{"undeclared/3@1:2"}));
    // Programs of the workspace that are not open publish nothing of their own.
    for (const json& m : session.sent)
        if (m.value("method", "") == "textDocument/publishDiagnostics") {
            EXPECT_EQ(m["params"]["uri"], lone);
        }
}

TEST_F(LspWorkspace, WithoutWorkspaceFoldersTheDocumentsFolderIsTheWorkspace) {
    // start is not used, because it would name the workspace folder. Here the session gets no
    // folders at all.
    session.initialize();
    session.open(game, game_text);
    session.diagnostics_of(game);
    // editor.bas is never opened, so it can enter the program list only through a scan of the
    // folder that holds game.bas.
    run_events_until(session.state, [&] { return session.state.workspace.programs.count(editor) && !workspace_pending(session.state); },
                     std::chrono::seconds(20));
    EXPECT_EQ(session.result("workspace/symbol", {{"query", "redraw"}}).size(), 1u);
    // Opened now, the include is answered from both programs.
    session.open(sprites, sprites_text);
    // The three are the declaration, the call in the open game.bas and the call in editor.bas,
    // which is known from disk.
    EXPECT_EQ(session.result("textDocument/references", at(sprites, 0, 5)).size(), 3u);
}

TEST_F(LspWorkspace, FilesChangedOnDiskAreReadAgain) {
    // The server is told that the client accepts watcher registrations, so its registration
    // request can be looked for among the sent messages.
    start({{"workspace", {{"didChangeWatchedFiles", {{"dynamicRegistration", true}}}}}});
    json globs = json::array();
    for (const json& m : session.sent)
        if (m.value("method", "") == "client/registerCapability")
            for (const json& watcher : m["params"]["registrations"][0]["registerOptions"]["watchers"]) globs.push_back(watcher["globPattern"]);
    // The letter pairs match upper and lower case alike, so a file named TWO.BAS is watched too,
    // even where globs are case sensitive.
    EXPECT_EQ(globs, json({"**/*.[bB][aA][sS]", "**/*.[iI][nN][cC]", "**/.zarnetplus-keywords"}));
    // Clearing sent first leaves only messages that follow the notification. The types are the
    // protocol's: 1 created, 2 changed, 3 deleted.
    const auto changed = [&](const std::string& uri, int type) {
        session.sent.clear();
        session.notify("workspace/didChangeWatchedFiles", {{"changes", {{{"uri", uri}, {"type", type}}}}});
    };
    // This text is given to the open document and not written to disk. Its third line names a file
    // that does not exist yet, hence missingInclude at 2:0.
    const std::string program_text = "Dim frames\n#Include \"lib/sprites.inc\"\n#Include \"later.inc\"\nDraw 1\n";
    session.open(game, program_text);
    EXPECT_EQ(described(session.diagnostics_of(game)), (std::vector<std::string>{"missingInclude/1@2:0"}));

    // An included file changed, a keyword file made, a missing include made.
    folder.write("lib/sprites.inc", "Sub Draw(n)\n  frames = frames + zz\nEnd Sub\n");
    changed(sprites, 2);
    EXPECT_EQ(described(session.diagnostics_of(sprites)), (std::vector<std::string>{"undeclared/3@1:20"}));
    // Listing zz in the keyword file takes it out of the undeclared names, although neither source
    // file has changed.
    const std::string keywords = folder.write(".zarnetplus-keywords", "zz\n");
    changed(keywords, 1);
    EXPECT_TRUE(session.diagnostics_of(sprites).empty());
    // write returns the new file's URI, so the file exists before the server hears of it. game.bas
    // has to be analysed again even though its own text is the same.
    changed(folder.write("later.inc", "\' made later\n"), 1);
    EXPECT_TRUE(session.diagnostics_of(game).empty());

    // A program made, then removed.
    const std::string third = folder.write("third.bas", "Sub Extra\nEnd Sub\n");
    changed(third, 1);
    // The new program is analysed in the background. The symbol query is made after that, so that
    // it finds Extra.
    run_events_until(session.state, [&] { return !workspace_pending(session.state); }, std::chrono::seconds(20));
    EXPECT_EQ(session.result("workspace/symbol", {{"query", "extra"}}).size(), 1u);
    // The file is removed before the notification, so that the server finds it gone.
    std::filesystem::remove(folder.path / "third.bas");
    changed(third, 3);
    EXPECT_TRUE(session.result("workspace/symbol", {{"query", "extra"}}).empty());
}

// "file kind diagnostics" of each report of a workspace pull, sorted; the result ids by file.
std::vector<std::string> reports_of(const json& result, std::map<std::string, std::string>* ids = nullptr) {
    std::vector<std::string> out;
    for (const json& report : result["items"]) {
        const std::string uri = report["uri"];
        // The version must be present and null, the protocol's form for a file that is not open in
        // the client.
        EXPECT_TRUE(report.contains("version") && report["version"].is_null()) << report.dump();
        std::string line = uri.substr(uri.rfind('/') + 1) + " " + report["kind"].get<std::string>();
        // An unchanged report has no items to describe. It tells the client to keep what it
        // received with the same result id.
        if (report["kind"] == "full")
            for (const std::string& d : described(report["items"])) line += " " + d;
        out.push_back(line);
        if (ids) (*ids)[uri] = report["resultId"];
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(LspWorkspaceDiagnostics, TheFilesOfProgramsNotOpenOnceEachUnchangedByTheirResultIds) {
    temporary_folder folder;
    // q is undeclared here at 2:2 and w in shared.inc at 1:2. b.bas has nothing to report, which
    // checks that a file without diagnostics still gets a report.
    const std::string a = folder.write("a.bas", "#Include \"shared.inc\"\nSub S\n  q = 1\nEnd Sub\nS : Shared\n");
    folder.write("b.bas", "#Include \"shared.inc\"\nShared\n");
    const std::string shared = folder.write("shared.inc", "Sub Shared\n  w = 2\nEnd Sub\n");
    lsp_session session;
    // The request is sent directly so that its answer can be read, and so that the worker can be
    // held before "initialized" is sent.
    const json initialized = session.result("initialize", {{"capabilities", json::object()},
                                                           {"workspaceFolders", {{{"uri", folder.uri_of("")}, {"name", "w"}}}}});
    EXPECT_EQ(initialized["capabilities"]["diagnosticProvider"]["workspaceDiagnostics"], true);
    // Asked while the worker holds every analysis: nothing is analysed yet, and the answer waits for nothing.
    session.state.worker.hold(true);
    session.notify("initialized", json::object());
    EXPECT_TRUE(session.result("workspace/diagnostic", {{"previousResultIds", json::array()}})["items"].empty());
    session.state.worker.hold(false);
    run_events_until(
        session.state, [&] { return session.state.workspace.programs.size() == 2 && session.state.worker.idle(); },
        std::chrono::seconds(20));

    std::map<std::string, std::string> ids;
    const json first = session.result("workspace/diagnostic", {{"previousResultIds", json::array()}});
    // Both programs include shared.inc, but it has one report. The ids are collected here for the
    // later pulls.
    EXPECT_EQ(reports_of(first, &ids), (std::vector<std::string>{"a.bas full undeclared/3@2:2", "b.bas full", "shared.inc full undeclared/3@1:2"}));
    json held = json::array();
    // The map is ordered by URI, so held follows the order a.bas, b.bas, shared.inc. The next step
    // relies on that when it spoils held[0] and expects a.bas to be reported in full.
    for (const auto& [uri, id] : ids) held.push_back({{"uri", uri}, {"value", id}});
    EXPECT_EQ(reports_of(session.result("workspace/diagnostic", {{"previousResultIds", held}})),
              (std::vector<std::string>{"a.bas unchanged", "b.bas unchanged", "shared.inc unchanged"}));

    // Another id, or a file that is gone: full reports, the gone file's empty.
    held[0]["value"] = "stale";
    // The gone file is given an id that is valid for a.bas. It must still not be called unchanged:
    // its empty full report clears what the client shows for it.
    held.push_back({{"uri", folder.uri_of("gone.bas")}, {"value", ids[a]}});
    EXPECT_EQ(reports_of(session.result("workspace/diagnostic", {{"previousResultIds", held}})),
              (std::vector<std::string>{"a.bas full undeclared/3@2:2", "b.bas unchanged", "gone.bas full", "shared.inc unchanged"}));

    // An open program is the document's own, and so is what it includes: both leave the workspace's reports.
    session.open(a, "#Include \"shared.inc\"\nSub S\n  Local q = 1\nEnd Sub\nS : Shared\n");
    session.diagnostics_of(a);
    // The last entry is the gone file, which has played its part.
    held.erase(held.size() - 1);
    // a.bas is open and has no report at all. shared.inc now belongs to it, so its report is full
    // and empty, which clears w from the workspace's list. b.bas still matches its id.
    EXPECT_EQ(reports_of(session.result("workspace/diagnostic", {{"previousResultIds", held}})),
              (std::vector<std::string>{"b.bas unchanged", "shared.inc full"}));
    // The entry has a URI but no value, so the request is refused as malformed.
    EXPECT_EQ(session.request("workspace/diagnostic", {{"previousResultIds", {{{"uri", shared}}}}})["error"]["code"],
              error_code::invalid_params);
}

TEST_F(LspWorkspace, AnUnsavedDocumentIncludesFromTheFirstFolder) {
    start();
    // This URI has no folder of its own to resolve an include from, so the workspace's first
    // folder takes that place.
    const std::string unsaved = "untitled:Untitled-1";
    session.open(unsaved, "Dim frames\n#Include \"lib/sprites.inc\"\nDraw 1\n");
    EXPECT_TRUE(session.diagnostics_of(unsaved).empty());
    EXPECT_EQ(where(session.result("textDocument/definition", at(unsaved, 2, 1))), "sprites.inc 0:4-8");
    const json links = session.result("textDocument/documentLink", {{"textDocument", {{"uri", unsaved}}}});
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]["target"], sprites);
}

TEST(LspUnsavedDocuments, WithoutAWorkspaceNothingIsIncludedNorLinked) {
    lsp_session session;
    session.initialize();
    const std::string unsaved = "untitled:Untitled-2";
    session.open(unsaved, "#Include \"lib/sprites.inc\"\n");
    // There is neither a document folder nor a workspace folder, so the include cannot be found.
    // The same failure leaves no target for a link.
    EXPECT_EQ(described(session.diagnostics_of(unsaved)), (std::vector<std::string>{"missingInclude/1@0:0"}));
    EXPECT_TRUE(session.result("textDocument/documentLink", {{"textDocument", {{"uri", unsaved}}}}).empty());
}

TEST(LspByteOrderMark, ALeadingMarkIsNoPartOfTheProgram) {
    lsp_session session;
    session.initialize();
    const std::string uri = "file:///marked.bas";
    // The literal is split after the mark because D is a hexadecimal digit: joined, the last
    // escape would read on into "Dim".
    session.open(uri, "\xEF\xBB\xBF" "Dim a\nSub P\n  a = 1\nEnd Sub\n");
    EXPECT_TRUE(session.diagnostics_of(uri).empty());
    // Without the mark, a would be at 0:4-5. The client's text still contains the mark as one
    // character, so positions on the first line count it and give 0:5-6.
    EXPECT_EQ(where(session.result("textDocument/definition", at(uri, 2, 2))), "marked.bas 0:5-6");
}

TEST(LspWorkspaceScan, ProgramsByNameInNestedFoldersUpToTheLimit) {
    temporary_folder folder;
    std::filesystem::create_directories(folder.path / "a" / "b");
    // This is a directory whose name ends like a program's. It must not be listed.
    std::filesystem::create_directories(folder.path / "folder.bas");
    folder.write("one.bas", "");
    folder.write("a/b/TWO.BAS", "");
    folder.write("a/notes.txt", "");
    folder.write("a/x.inc", "");
    // The second folder does not exist. The scan has to pass over it and still return what it
    // found in the first.
    const std::vector<text> folders{utf16_from_utf8(folder.path.generic_string()), u"/no/such/folder"};
    const workspace_scan all = scan_workspace(folders);
    // The extension matches in either case and at any depth. The notes and the include are left
    // out.
    EXPECT_EQ(all.program_uris, (std::vector<std::string>{folder.uri_of("a/b/TWO.BAS"), folder.uri_of("one.bas")}));
    EXPECT_FALSE(all.stopped_early);
    // Every file counts toward the limit, programs or not.
    EXPECT_TRUE(scan_workspace(folders, 3).stopped_early);
    // There are four files: one.bas, TWO.BAS, notes.txt and x.inc. A limit of 3 stops the scan,
    // while exactly 4 does not, so directories do not count.
    EXPECT_FALSE(scan_workspace(folders, 4).stopped_early);
}

// The answer to the server's latest workspace/configuration request.
void answer_configuration(lsp_session& session, const json& section) {
    // The walk goes backwards to reach the newest request, since an answer to an older one would
    // not count.
    for (auto m = session.sent.rbegin(); m != session.sent.rend(); ++m) {
        if (m->value("method", "") != "workspace/configuration") continue;
        EXPECT_EQ((*m)["params"]["items"][0]["section"], "zarnetplus");
        // The answer goes to handle_message directly, so the sender is set here to keep collecting
        // what the server sends in reply.
        session.state.send = [&](const json& message) { session.sent.push_back(message); };
        // The result is a list because the request asked for a list of items. It has one entry for
        // the one section.
        handle_message(session.state, {{"jsonrpc", "2.0"}, {"id", (*m)["id"]}, {"result", json::array({section})}});
        // Handling the answer may add to sent, the list being walked, so the loop must not go on
        // after it.
        return;
    }
    ADD_FAILURE() << "no workspace/configuration request";
}

// The messages are taken out as they are read, so each call returns those shown since the one
// before. erase returns the next position, which is why the loop does not step forward in that
// branch.
std::vector<std::string> shown_messages(lsp_session& session) {
    std::vector<std::string> out;
    for (auto m = session.sent.begin(); m != session.sent.end();) {
        if (m->value("method", "") == "window/showMessage") {
            out.push_back((*m)["params"]["message"]);
            m = session.sent.erase(m);
        } else {
            ++m;
        }
    }
    return out;
}

TEST(LspSettings, ConfigurationRequestChangesAndBadValues) {
    lsp_session session;
    session.initialize({{"capabilities", {{"workspace", {{"configuration", true}}}}},
                        {"initializationOptions", {{"diagnostics", {{"undeclared", "loud"}, {"unused", "off"}}}, {"includeRoots", 5}}}});
    EXPECT_EQ(shown_messages(session),
              (std::vector<std::string>{"zarnetplus.diagnostics.undeclared is one of error, warning, information, hint and off; it is left as it was",
                                        "zarnetplus.diagnostics: there is no diagnostic unused; it is left out",
                                        "zarnetplus.includeRoots is a list of texts; the setting is left as it was"}));
    const std::string uri = "file:///settings.bas";
    session.open(uri, "Sub P\n  q = frob\nEnd Sub\n");
    // Both names are undeclared, q at 2 and frob at 6. The severity is still 3, as the value
    // "loud" was refused.
    EXPECT_EQ(described(session.diagnostics_of(uri)), (std::vector<std::string>{"undeclared/3@1:2", "undeclared/3@1:6"}));

    // The answer to workspace/configuration: frob becomes a keyword, undeclared names errors.
    answer_configuration(session, {{"diagnostics", {{"undeclared", "error"}}}, {"keywords", {"frob"}}});
    EXPECT_EQ(described(session.diagnostics_of(uri)), (std::vector<std::string>{"undeclared/1@1:2"}));

    // A change pushed by the client; a bad value keeps the setting's value.
    session.notify("workspace/didChangeConfiguration", {{"settings", {{"zarnetplus", {{"diagnostics", {{"undeclared", 3}}}, {"keywords", {"frob", 4}}}}}}});
    // One message for the severity given as a number and one for the keyword list with a number in
    // it.
    EXPECT_EQ(shown_messages(session).size(), 2u);
    EXPECT_EQ(session.state.settings.severities[std::size_t(diagnostic_code::undeclared)], diagnostic_severity::error);
    EXPECT_EQ(session.state.settings.keywords, (std::vector<text>{u"frob"}));
    // This section has no keywords, and a setting left out goes back to its default, unlike a bad
    // value, which leaves it alone. The later check shows it: frob is reported again at 1:6.
    session.notify("workspace/didChangeConfiguration", {{"settings", {{"zarnetplus", {{"diagnostics", {{"undeclared", "off"}}}}}}}});
    EXPECT_TRUE(session.diagnostics_of(uri).empty());  // frob is a name again, but undeclared names are off

    // A change without the settings asks for them; only the latest answer counts.
    session.notify("workspace/didChangeConfiguration", {{"settings", nullptr}});
    answer_configuration(session, {{"diagnostics", {{"undeclared", "hint"}}}});
    EXPECT_EQ(described(session.diagnostics_of(uri)), (std::vector<std::string>{"undeclared/4@1:2", "undeclared/4@1:6"}));
    EXPECT_TRUE(shown_messages(session).empty());
}

// The programs not open are kept while their texts together stay within
// maxWorkspaceBytes; the rest are named in one message, and a larger limit
// takes them in.
TEST(LspSettings, TheWorkspacesProgramsWithinMaxWorkspaceBytes) {
    temporary_folder folder;
    std::vector<std::string> paths;
    for (const char* name : {"p1", "p2", "p3", "p4"}) {
        folder.write(std::string(name) + ".bas", std::string("Sub ") + name + "\nEnd Sub\n");  // 15 characters
        // The message about programs left out gives paths and not URIs, so the paths are built
        // here in the same form.
        paths.push_back((folder.path / (std::string(name) + ".bas")).generic_string());
    }
    lsp_session session;
    // All four programs are expected in the list whatever the limit is, since those over it are
    // listed but not analysed.
    const auto settled = [&] {
        run_events_until(session.state, [&] { return session.state.workspace.programs.size() == 4 && session.state.worker.idle(); },
                         std::chrono::seconds(20));
        // The condition is never true, so this runs events for the full 50 ms.
        run_events_until(session.state, [] { return false; }, std::chrono::milliseconds(50));  // the events of the last analysis
    };
    session.initialize({{"capabilities", json::object()},
                        {"workspaceFolders", {{{"uri", folder.uri_of("")}, {"name", "w"}}}},
                        {"initializationOptions", {{"maxWorkspaceBytes", 40}}}});
    settled();
    // The sizes add up to 15, 30 and then 45, so p1 and p2 fit within 40 and p3 and p4 are named
    // in one message.
    EXPECT_EQ(shown_messages(session),
              (std::vector<std::string>{"the workspace's programs that are not open reach zarnetplus.maxWorkspaceBytes (40 characters of source text); "
                                        "2 programs are not analysed: " + paths[2] + ", " + paths[3]}));
    EXPECT_EQ(session.result("workspace/symbol", {{"query", "p"}}).size(), 2u);

    session.notify("workspace/didChangeConfiguration", {{"settings", {{"zarnetplus", {{"maxWorkspaceBytes", "lots"}}}}}});
    EXPECT_EQ(shown_messages(session),
              (std::vector<std::string>{"zarnetplus.maxWorkspaceBytes is a whole number of 0 or more; the setting is left as it was"}));
    EXPECT_EQ(session.state.settings.max_workspace_bytes, 40u);
    // A number written as 60.0 is accepted because it is whole. It is exactly 4 times 15, which
    // checks that a total equal to the limit still fits.
    session.notify("workspace/didChangeConfiguration", {{"settings", {{"zarnetplus", {{"maxWorkspaceBytes", 60.0}}}}}});
    settled();
    EXPECT_TRUE(shown_messages(session).empty());
    EXPECT_EQ(session.result("workspace/symbol", {{"query", "p"}}).size(), 4u);
}

}  // namespace
}  // namespace zp::lsp
