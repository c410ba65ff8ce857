// The language server in process: life cycle and errors, navigation and
// rename across #INCLUDE files, outline, diagnostics and their severities,
// incremental edits and position encodings.

#include <algorithm>
#include <set>
#include <tuple>

#include "lsp/edit_log.h"
#include "tests/lsp/lsp_fixture.h"

namespace zp::lsp {
namespace {

const char main_text[] =
    "Dim total, count\n"                                        // 0
    "Const LIMIT = 10\n"                                        // 1
    "#Include \"util.inc\"\n"                                   // 2
    "Sub AddItem(v)\n"                                          // 3
    "  Local tmp, unused = LIMIT\n"                             // 4
    "  tmp = v * 2 + stray\n"                                   // 5
    "  total = total + Twice(tmp)\n"                            // 6
    "  count = count + 1\n"                                     // 7
    "End Sub\n"                                                 // 8
    "again:\n"                                                  // 9
    "AddItem 5\n"                                               // 10
    "Print \"total, x\", count ' total in a comment\n"          // 11
    "If count < LIMIT Then GoTo again\n"                        // 12
    "Missing 1\n"                                               // 13
    "#include \"nowhere.inc\"\n"                                // 14
    "Sub AddItem\n"                                             // 15
    "End Sub\n";                                                // 16

// Uses total without declaring it, so the name resolves only when this text is analysed as part of
// the program that includes it. The assignment to Twice inside the function sets its result and
// must not count as a call.
const char util_text[] =
    "Function Twice(x)\n"           // 0
    "  Twice = x * 2 + total\n"     // 1
    "End Function\n";               // 2

// Sets up the two-file program afresh for each test, so edits, renames and opened documents in one
// test do not reach the next.
class LspProgram : public ::testing::Test {
protected:
    // Both files go to the disk before main is opened, because the analysis follows the #Include
    // to util.inc. Only main is open afterwards; a test that wants util answered as a document
    // opens it itself, and until then its text comes from the disk.
    void SetUp() override {
        util = folder.write("util.inc", util_text);
        main = folder.write("main.bas", main_text);
        session.initialize();
        session.open(main, main_text);
    }

    // Members are destroyed in reverse order, so the session ends before the folder whose files it
    // reads.
    temporary_folder folder;
    std::string main, util;
    lsp_session session;
};

TEST(LspLifeCycle, ErrorsBeforeAndAfterTheSession) {
    lsp_session session;
    // Before initialize a request fails for the state of the session, whatever document it names.
    EXPECT_EQ(session.request("textDocument/hover", at("file:///a.bas", 0, 0))["error"]["code"], error_code::server_not_initialized);
    session.initialize();
    EXPECT_EQ(session.request("initialize", {{"capabilities", json::object()}})["error"]["code"], error_code::invalid_request);
    EXPECT_EQ(session.request("textDocument/linkedEditingRange", json::object())["error"]["code"], error_code::method_not_found);
    // A document that was never opened and parameters that are missing altogether give the same
    // error code.
    EXPECT_EQ(session.request("textDocument/hover", at("file:///unknown.bas", 0, 0))["error"]["code"], error_code::invalid_params);
    EXPECT_EQ(session.request("textDocument/hover", json::object())["error"]["code"], error_code::invalid_params);

    // Framing and JSON faults: the protocol's errors with a null id.
    for (const char* body : {"{", "[1, 2]", "42", "\"text\"", "{\"jsonrpc\": \"2.0\", \"id\": 1}", "\xff\xfe{}"}) {
        // Emptied for each body, so that the size check below counts the replies to this body
        // alone.
        session.sent.clear();
        handle_body(session.state, body);
        ASSERT_EQ(session.sent.size(), 1u) << body;
        // The fifth body has an id but no method, so its error may carry the id 1; the other
        // bodies offer no id that could be echoed.
        EXPECT_TRUE(session.sent[0]["id"].is_null() || session.sent[0]["id"] == 1) << body;
        EXPECT_TRUE(session.sent[0].contains("error")) << body;
    }
    // Invalid UTF-8 is no JSON text.
    session.sent.clear();
    // The byte c3 opens a two-byte sequence and 28 is no continuation byte. The id and the method
    // can be made out, yet the whole body must be refused: the session is still running when the
    // real shutdown follows.
    handle_body(session.state, "{\"jsonrpc\": \"2.0\", \"id\": 5, \"method\": \"shutdown\", \"x\": \"\xc3\x28\"}");
    EXPECT_EQ(session.sent.at(0)["error"]["code"], error_code::parse_error);

    EXPECT_TRUE(session.result("shutdown").is_null());
    // After shutdown the same request fails with invalid_request, not with the code it had before
    // initialize.
    EXPECT_EQ(session.request("textDocument/hover", at("file:///a.bas", 0, 0))["error"]["code"], error_code::invalid_request);
    // Shutdown only prepares the end; the exit notification is what sets the flag. The status is 0
    // because shutdown came first.
    EXPECT_FALSE(session.state.exited);
    session.notify("exit", json::object());
    EXPECT_TRUE(session.state.exited);
    EXPECT_EQ(exit_status(session.state), 0);

    // An exit with no shutdown before it still ends the session, but with status 1.
    lsp_session abrupt;
    abrupt.initialize();
    abrupt.notify("exit", json::object());
    EXPECT_EQ(exit_status(abrupt.state), 1);
}

TEST(LspLifeCycle, CapabilitiesAndPositionEncoding) {
    lsp_session session;
    const json result = session.result("initialize", {{"capabilities", json::object()}});
    const json& capabilities = result["capabilities"];
    // The client offered no encodings, so the protocol's default applies.
    EXPECT_EQ(capabilities["positionEncoding"], "utf-16");
    // In the protocol 2 means incremental changes, which the tests of edited ranges rely on.
    EXPECT_EQ(capabilities["textDocumentSync"]["change"], 2);
    for (const char* provider : {"definitionProvider", "referencesProvider", "documentHighlightProvider", "hoverProvider", "renameProvider",
                                 "completionProvider", "callHierarchyProvider", "documentSymbolProvider", "workspaceSymbolProvider",
                                 "foldingRangeProvider", "documentLinkProvider", "semanticTokensProvider", "signatureHelpProvider",
                                 "codeActionProvider", "diagnosticProvider", "documentFormattingProvider",
                                 "documentRangeFormattingProvider", "documentOnTypeFormattingProvider", "inlayHintProvider"})
        EXPECT_TRUE(capabilities.contains(provider)) << provider;
    // Matches the life cycle test, where a request for this feature is answered with
    // method_not_found.
    EXPECT_FALSE(capabilities.contains("linkedEditingRangeProvider"));

    // UTF-8 offered first: characters count bytes. "é" is two bytes, "𝄞" four.
    lsp_session utf8;
    const json answer = utf8.result("initialize", {{"capabilities", {{"general", {{"positionEncodings", {"utf-8", "utf-16"}}}}}}});
    EXPECT_EQ(answer["capabilities"]["positionEncoding"], "utf-8");
    utf8.open("file:///u.bas", "Print \"\xc3\xa9\xf0\x9d\x84\x9e\": total = 1\ntotal = 2\n");
    const json refs = utf8.result("textDocument/references", at("file:///u.bas", 1, 0));
    ASSERT_EQ(refs.size(), 2u);
    // The text up to and including the opening quote takes 7 bytes, the two characters 2 + 4, and
    // the closing quote, colon and space 3: 7 + 6 + 3 = 16.
    EXPECT_EQ(where(refs[0]), "u.bas 0:16-21");
    // In UTF-16 the é is one unit and the clef two; in UTF-32 each is one.
    lsp_session utf16;
    utf16.initialize();
    utf16.open("file:///u.bas", "Print \"\xc3\xa9\xf0\x9d\x84\x9e\": total = 1\ntotal = 2\n");
    // The same sum in UTF-16 units: 7 + 1 + 2 + 3 = 13.
    EXPECT_EQ(where(utf16.result("textDocument/references", at("file:///u.bas", 1, 0))[0]), "u.bas 0:13-18");
    lsp_session utf32;
    utf32.result("initialize", {{"capabilities", {{"general", {{"positionEncodings", {"utf-32"}}}}}}});
    utf32.open("file:///u.bas", "Print \"\xc3\xa9\xf0\x9d\x84\x9e\": total = 1\ntotal = 2\n");
    // In code points it is 7 + 1 + 1 + 3 = 12. UTF-32 was the only encoding offered here, so the
    // server has to take it up and not fall back to UTF-16.
    EXPECT_EQ(where(utf32.result("textDocument/references", at("file:///u.bas", 1, 0))[0]), "u.bas 0:12-17");
}

TEST_F(LspProgram, DefinitionReferencesAndHighlightsAcrossFiles) {
    struct probe { int line, character; const char* definition; };
    // Each probe points at or into a name, and the expected string gives the file, the line and
    // the half-open character range of the definition. For example 6:20 lies in Twice, which
    // covers 18 to 23 on that line.
    for (const probe& p : {probe{6, 20, "util.inc 0:9-14"},   // Twice called in main
                           probe{6, 4, "main.bas 0:4-9"},     // total assigned
                           probe{5, 17, "main.bas 5:16-21"},  // stray: no declaration, its first use
                           probe{12, 28, "main.bas 9:0-5"},   // the label
                           probe{10, 0, "main.bas 3:4-11"},   // the first AddItem
                           probe{4, 23, "main.bas 1:6-11"}})  // a declaration's value: the global
        EXPECT_EQ(where(session.result("textDocument/definition", at(main, p.line, p.character))), p.definition) << p.line << ":" << p.character;
    // In turn: the indentation before count, a word inside the string, a word inside the comment,
    // and the number 5. None of them is a name, so the answer must be null and not an error.
    for (const probe& p : {probe{7, 1, nullptr}, probe{11, 8, nullptr}, probe{11, 30, nullptr}, probe{10, 8, nullptr}})
        EXPECT_TRUE(session.result("textDocument/definition", at(main, p.line, p.character)).is_null()) << p.line << ":" << p.character;

    // The list stands in the order of the strings, not of the positions: "6:10-15" comes before
    // "6:2-7" because '1' sorts before '2'.
    const std::vector<std::string> total = {"main.bas 0:4-9", "main.bas 6:10-15", "main.bas 6:2-7", "util.inc 1:18-23"};
    EXPECT_EQ(locations(session.result("textDocument/references", at(main, 6, 3))), total);
    json without = at(main, 6, 3);
    without["context"] = {{"includeDeclaration", false}};
    // The declaration, 0:4-9, is the first entry of the full list, so skipping one element gives
    // the expected rest.
    EXPECT_EQ(locations(session.result("textDocument/references", without)), std::vector<std::string>(total.begin() + 1, total.end()));

    // The included file answers from the program that includes it, once open.
    session.open(util, util_text);
    EXPECT_EQ(where(session.result("textDocument/definition", at(util, 1, 19))), "main.bas 0:4-9");
    const json highlights = session.result("textDocument/documentHighlight", at(util, 1, 10));
    ASSERT_EQ(highlights.size(), 2u);
    // Kind 3 is the protocol's write highlight.
    EXPECT_EQ(highlights[0]["kind"], 3);  // the parameter's declaration
    EXPECT_EQ(highlights[1]["range"]["start"]["character"], 10);
}

// The edits of a rename applied to a text, last first.
std::string applied(std::string text, json edits) {
    // Working backwards keeps the positions still to come valid. With total at 6:2 and 6:10
    // renamed to sum, replacing 6:2 first would shift the second name to 6:8, while its edit still
    // says 10.
    std::sort(edits.begin(), edits.end(), [](const json& a, const json& b) {
        return std::pair(a["range"]["start"]["line"].get<int>(), a["range"]["start"]["character"].get<int>()) >
               std::pair(b["range"]["start"]["line"].get<int>(), b["range"]["start"]["character"].get<int>());
    });
    for (const json& edit : edits) {
        std::size_t offset = 0;
        for (int line = 0; line < edit["range"]["start"]["line"].get<int>(); ++line) offset = text.find('\n', offset) + 1;
        const auto start = offset + edit["range"]["start"]["character"].get<std::size_t>();
        const auto end = offset + edit["range"]["end"]["character"].get<std::size_t>();
        text.replace(start, end - start, edit["newText"].get<std::string>());
    }
    return text;
}

// Builds the expected texts by plain replacement and compares them with the server's edits applied
// to the originals, so an edit too many shows up just as a missing one does.
TEST_F(LspProgram, RenameEveryOccurrenceAndNothingElse) {
    json params = at(main, 0, 5);
    params["newName"] = "sum";
    const json changes = session.result("textDocument/rename", params)["changes"];
    std::string expected_main = main_text, expected_util = util_text;
    auto replace_all = [](std::string& s, const std::string& from, const std::string& to) {
        // The search goes on behind the inserted text, so a replacement that contains the searched
        // word is not found again and the loop ends.
        for (std::size_t k = s.find(from); k != std::string::npos; k = s.find(from, k + to.size())) s.replace(k, from.size(), to);
    };
    replace_all(expected_main, "Dim total", "Dim sum");
    replace_all(expected_main, "  total = total", "  sum = sum");
    replace_all(expected_util, "+ total", "+ sum");
    EXPECT_EQ(applied(main_text, changes[main]), expected_main);  // the string and the comment keep their words
    EXPECT_EQ(applied(util_text, changes[util]), expected_util);

    json procedure = at(main, 6, 22);
    procedure["newName"] = "Double";
    // The server only returns edits and changes no document, so this second rename still starts
    // from the original texts, with total in place.
    const json twice = session.result("textDocument/rename", procedure)["changes"];
    EXPECT_EQ(applied(util_text, twice[util]), "Function Double(x)\n  Double = x * 2 + total\nEnd Function\n");
    EXPECT_EQ(twice[main].size(), 1u);

    // A change of letter case only is no collision.
    params["newName"] = "TOTAL";
    // The new name equals the old one when case is ignored, so a collision check that did not
    // leave out the symbol itself would refuse this.
    EXPECT_TRUE(session.request("textDocument/rename", params).contains("result"));
}

TEST_F(LspProgram, RenameRefusals) {
    // Keywords, numbers, words in strings and comments are no names.
    for (auto [line, character] : {std::pair{11, 1}, {10, 8}, {11, 8}, {11, 35}, {8, 1}}) {
        EXPECT_TRUE(session.result("textDocument/prepareRename", at(main, line, character)).is_null()) << line << ":" << character;
        json params = at(main, line, character);
        params["newName"] = "fine";
        EXPECT_EQ(session.request("textDocument/rename", params)["error"]["code"], error_code::request_failed) << line;
    }
    const json prepared = session.result("textDocument/prepareRename", at(main, 5, 3));
    EXPECT_EQ(prepared["placeholder"], "tmp");
    // The request pointed at character 3, inside tmp; the range starts where the name does.
    EXPECT_EQ(prepared["range"]["start"]["character"], 2);

    struct refusal { int line, character; const char* new_name; };
    // Position 5:3 is the local tmp, 0:5 the global total and 9:1 the label again. Collisions
    // ignore case: "Count" meets the global count and "twice" the function Twice. They are checked
    // in both directions, so a global may not take the name of a local in some procedure either.
    for (const refusal& r : {refusal{5, 3, "1tmp"}, refusal{5, 3, "print"}, refusal{5, 3, "a b"}, refusal{5, 3, "global"},
                             refusal{5, 3, "a$b"}, refusal{5, 3, ""},
                             refusal{5, 3, "v"},        // the parameter of the same procedure
                             refusal{5, 3, "Count"},    // a global
                             refusal{5, 3, "twice"},    // a procedure
                             refusal{0, 5, "tmp"},      // a global may not take a local's name
                             refusal{9, 1, "count"}}) { // a label may not take a global's name
        json params = at(main, r.line, r.character);
        params["newName"] = r.new_name;
        EXPECT_EQ(session.request("textDocument/rename", params)["error"]["code"], error_code::request_failed) << r.new_name;
    }
    // Names of other procedures' scopes do not collide with a local.
    json params = at(main, 5, 3);
    // x is the parameter of Twice in util.inc, a scope that tmp in AddItem never shares.
    params["newName"] = "x";
    EXPECT_TRUE(session.request("textDocument/rename", params).contains("result"));
}

TEST_F(LspProgram, HoverShowsKindScopeDeclarationAndReportRow) {
    // Hover counts lines from one, unlike the protocol's positions.
    const std::string count = session.result("textDocument/hover", at(main, 7, 3))["contents"]["value"];
    EXPECT_NE(count.find("**count** — global"), std::string::npos) << count;
    // A program of several files names the file of every line.
    EXPECT_NE(count.find("Declared on line main.bas:1."), std::string::npos) << count;
    EXPECT_NE(count.find("| Global | count |  | main.bas:1 main.bas:8 main.bas:12 main.bas:13 |"), std::string::npos) << count;
    const std::string x = session.result("textDocument/hover", at(main, 6, 22))["contents"]["value"];
    EXPECT_NE(x.find("function"), std::string::npos) << x;
    EXPECT_NE(x.find("Declared on line util.inc:1."), std::string::npos) << x;
    const std::string stray = session.result("textDocument/hover", at(main, 5, 18))["contents"]["value"];
    EXPECT_NE(stray.find("undeclared in AddItem"), std::string::npos) << stray;
    // The row of an undeclared name carries *** in its third column, which is blank in the row for
    // count above.
    EXPECT_NE(stray.find("| AddItem | stray | *** | main.bas:6 |"), std::string::npos) << stray;
    EXPECT_TRUE(session.result("textDocument/hover", at(main, 8, 1)).is_null());
    // The kind words of the site's titles.
    for (const auto& [line, character, words] : {std::tuple{5, 3, "local in AddItem"}, {5, 9, "parameter of AddItem"},
                                                 {12, 28, "label in the main program"}, {1, 7, "global"}}) {
        const std::string hover = session.result("textDocument/hover", at(main, line, character))["contents"]["value"];
        // The newline after the words makes them fill the rest of the line, so "global" cannot
        // pass by matching the start of a longer description.
        EXPECT_NE(hover.find(std::string(" — ") + words + "\n"), std::string::npos) << hover;
    }
}

// Flattens a symbol tree into one string so that a single comparison checks names, kinds, line
// ranges, nesting and order. Each symbol becomes "name/kind@first-last" and a space, with its
// children in parentheses before the space, as in "Twice/12@0-2(x/13@0-0 ) ".
std::string outline(const json& symbols) {
    std::string out;
    for (const json& s : symbols) {
        out += s["name"].get<std::string>() + "/" + std::to_string(s["kind"].get<int>()) + "@" + std::to_string(s["range"]["start"]["line"].get<int>()) +
               "-" + std::to_string(s["range"]["end"]["line"].get<int>());
        if (s.contains("children") && !s["children"].empty()) out += "(" + outline(s["children"]) + ")";
        out += " ";
    }
    return out;
}

TEST_F(LspProgram, OutlineFoldingLinksAndWorkspaceSymbols) {
    // The protocol's kinds are 12 for a function, 13 a variable, 14 a constant and 3 a namespace,
    // which labels take here. Procedures come first, then globals by name regardless of case, then
    // the label. Both AddItem procedures are listed although the second is a duplicate; Twice is
    // absent because it belongs to the other file, and stray because it has no declaration.
    EXPECT_EQ(outline(session.result("textDocument/documentSymbol", {{"textDocument", {{"uri", main}}}})),
              "AddItem/12@3-8(tmp/13@4-4 unused/13@4-4 v/13@3-3 ) AddItem/12@15-16 count/13@0-0 LIMIT/14@1-1 total/13@0-0 again/3@9-9 ");
    session.open(util, util_text);
    EXPECT_EQ(outline(session.result("textDocument/documentSymbol", {{"textDocument", {{"uri", util}}}})), "Twice/12@0-2(x/13@0-0 ) ");

    std::vector<std::pair<int, int>> folds;
    for (const json& f : session.result("textDocument/foldingRange", {{"textDocument", {{"uri", main}}}}))
        folds.emplace_back(f["startLine"], f["endLine"]);
    // The two procedures fold from their Sub line to their End Sub line; the lines between them
    // give no fold.
    EXPECT_EQ(folds, (std::vector<std::pair<int, int>>{{3, 8}, {15, 16}}));

    const json links = session.result("textDocument/documentLink", {{"textDocument", {{"uri", main}}}});
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0]["target"], util);
    // The range starts inside the quotes: "#Include" takes characters 0 to 7, then come a space
    // and the quote, so the file name begins at 10.
    EXPECT_EQ(links[0]["range"]["start"], (json{{"line", 2}, {"character", 10}}));
    // An include whose file does not exist still gets a link to where it would be.
    EXPECT_EQ(links[1]["target"], folder.uri_of("nowhere.inc"));

    std::vector<std::string> found;
    for (const json& s : session.result("workspace/symbol", {{"query", "add"}})) found.push_back(where(s["location"]));
    EXPECT_EQ(found, (std::vector<std::string>{"main.bas 3:4-11", "main.bas 15:4-11"}));
    EXPECT_EQ(session.result("workspace/symbol", {{"query", "TWI"}}).size(), 1u);
}

// An empty query asks for every name and gets the first 1,000; a query
// that matches more gets them all.
TEST(LspWorkspaceSymbols, AnEmptyQueryGetsAThousandNamesAtMost) {
    lsp_session session;
    session.initialize();
    std::string program;
    for (int k = 0; k < 1500; ++k) program += "Dim name" + std::to_string(k) + "\n";
    session.open("file:///many.bas", program);
    session.diagnostics_of("file:///many.bas");  // once analysed
    EXPECT_EQ(session.result("workspace/symbol", {{"query", ""}}).size(), 1000u);
    EXPECT_EQ(session.result("workspace/symbol", {{"query", "NAME"}}).size(), 1500u);
    // One name is name14 itself, ten are name140 to name149 and a hundred are name1400 to
    // name1499: 1 + 10 + 100 = 111.
    EXPECT_EQ(session.result("workspace/symbol", {{"query", "name14"}}).size(), 111u);
}

TEST_F(LspProgram, SemanticTokensAndCompletion) {
    const json data = session.result("textDocument/semanticTokens/full", {{"textDocument", {{"uri", main}}}})["data"];
    // The protocol packs each token into five numbers: line step, character step, length, type and
    // modifier bits.
    ASSERT_EQ(data.size() % 5, 0u);
    std::set<std::string> tokens;
    long long line = 0, character = 0;
    for (std::size_t k = 0; k < data.size(); k += 5) {
        line += data[k].get<long long>();
        // The character is relative to the token before only while the line stays the same; on a
        // new line it counts from the start. A step of 0 and 8 after a token at 6:2 means 6:10,
        // while a step of 1 and 2 means 7:2.
        character = data[k].get<long long>() ? data[k + 1].get<long long>() : character + data[k + 1].get<long long>();
        tokens.insert(std::to_string(line) + ":" + std::to_string(character) + "+" + std::to_string(data[k + 2].get<int>()) + " " +
                      std::to_string(data[k + 3].get<int>()) + "/" + std::to_string(data[k + 4].get<int>()));
    }
    // The modifiers add up: declaration is 1, global 2, local 4 and undeclared 8, so a declared
    // global shows 1 + 2 = 3 and a declared local 1 + 4 = 5.
    for (const char* expected : {"0:4+5 2/3",    // total: variable, declaration | global
                                 "3:4+7 0/1",    // AddItem: function, declaration
                                 "3:12+1 3/1",   // v: parameter, declaration
                                 "5:16+5 2/8",   // stray: variable, undeclared
                                 "6:18+5 0/0",   // Twice called
                                 "9:0+5 1/1",    // the label
                                 "4:8+3 2/5"})   // tmp: variable, declaration | local
        EXPECT_TRUE(tokens.count(expected)) << expected;
    // This is how the word would read if it were taken for a use of the global total: variable,
    // with the global bit and no declaration bit.
    EXPECT_FALSE(tokens.count("11:7+5 2/2"));  // the word inside the string

    std::set<std::string> labels;
    const json completion = session.result("textDocument/completion", at(main, 5, 2));
    for (const json& item : completion["items"]) labels.insert(item["label"]);
    for (const char* expected : {"tmp", "v", "unused", "total", "LIMIT", "Twice", "AddItem", "Abs", "stray"})
        EXPECT_TRUE(labels.count(expected)) << expected;
    EXPECT_FALSE(labels.count("x"));      // Twice's parameter
    EXPECT_FALSE(labels.count("again"));  // a label of the main level
}

TEST_F(LspProgram, CallHierarchy) {
    const json items = session.result("textDocument/prepareCallHierarchy", at(main, 3, 5));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["name"], "AddItem");
    // The item goes back to the server just as prepareCallHierarchy gave it, which is how the
    // protocol tells the later requests which procedure is meant.
    const json incoming = session.result("callHierarchy/incomingCalls", {{"item", items[0]}});
    ASSERT_EQ(incoming.size(), 1u);
    // A call outside any procedure still needs a caller, so the main level appears under a name in
    // parentheses.
    EXPECT_EQ(incoming[0]["from"]["name"], "(main program)");
    EXPECT_EQ(incoming[0]["fromRanges"][0]["start"], (json{{"line", 10}, {"character", 0}}));
    const json outgoing = session.result("callHierarchy/outgoingCalls", {{"item", items[0]}});
    ASSERT_EQ(outgoing.size(), 1u);
    EXPECT_EQ(outgoing[0]["to"]["name"], "Twice");
    EXPECT_EQ(outgoing[0]["to"]["uri"], util);
    // The call is in main, although the procedure called is in util: fromRanges are positions in
    // the caller's file.
    EXPECT_EQ(outgoing[0]["fromRanges"][0]["start"], (json{{"line", 6}, {"character", 18}}));

    const json twice = session.result("textDocument/prepareCallHierarchy", at(main, 6, 20));
    const json callers = session.result("callHierarchy/incomingCalls", {{"item", twice[0]}});
    std::set<std::string> from;
    for (const json& c : callers) from.insert(c["from"]["name"]);
    EXPECT_EQ(from, (std::set<std::string>{"AddItem"}));  // Twice = ... sets its result and calls nothing
    // The position is on the global total; a name that is no procedure has no call hierarchy.
    EXPECT_TRUE(session.result("textDocument/prepareCallHierarchy", at(main, 0, 5)).is_null());
}

TEST_F(LspProgram, Diagnostics) {
    // Each string is code/severity@line:character, where the protocol's severities are 1 error, 2
    // warning, 3 information and 4 hint. The local named unused is reported although its
    // declaration gives it a value, because nothing reads it.
    EXPECT_EQ(described(session.diagnostics_of(main)),
              (std::vector<std::string>{"duplicateProcedure/1@15:4", "missingInclude/1@14:0", "notAProcedure/2@13:0",
                                        "undeclared/3@5:16", "unusedLocal/2@4:13"}));
    // The included file's problems come from the program that includes it.
    EXPECT_TRUE(session.diagnostics_of(util).empty());
}

TEST(LspDiagnostics, SeveritiesFromInitializationOptions) {
    lsp_session session;
    session.initialize({{"capabilities", json::object()},
                        {"initializationOptions", {{"diagnostics", {{"undeclared", "error"}, {"unusedLocal", "off"}, {"notAProcedure", "hint"}}}}}});
    session.open("file:///d.bas", "Sub S\n  Local a\n  b = 1\nEnd Sub\nNoSuch\n");
    EXPECT_EQ(described(session.diagnostics_of("file:///d.bas")), (std::vector<std::string>{"notAProcedure/4@4:0", "undeclared/1@2:2"}));
    // A change gives new diagnostics for the new text.
    session.notify("textDocument/didChange", {{"textDocument", {{"uri", "file:///d.bas"}, {"version", 2}}},
                                              {"contentChanges", {{{"range", {{"start", {{"line", 2}, {"character", 2}}}, {"end", {{"line", 2}, {"character", 3}}}}}, {"text", "a"}}}}});
    EXPECT_EQ(described(session.diagnostics_of("file:///d.bas")), (std::vector<std::string>{"notAProcedure/4@4:0"}));
    // Closing clears them.
    session.notify("textDocument/didClose", {{"textDocument", {{"uri", "file:///d.bas"}}}});
    EXPECT_TRUE(session.diagnostics_of("file:///d.bas").empty());
}

// Two folders hold the same program and only one has a keyword file, so a difference between the
// two documents' answers must come from that file, while what they share comes from the
// initialization options.
TEST(LspKeywords, TheDocumentsKeywordFileAndTheInitializationOptions) {
    temporary_folder folder;
    std::filesystem::create_directories(folder.path / "newer");
    std::filesystem::create_directories(folder.path / "older");
    // A line starting with an apostrophe is a comment, "mm.*" covers the names that begin with
    // "mm.", and the lone "*" on the third line is not accepted as a pattern.
    folder.write("newer/.zarnetplus-keywords", "' newer versions\ninc twirl mm.*\n*\n");
    lsp_session session;
    session.initialize({{"capabilities", json::object()}, {"initializationOptions", {{"keywords", {"MODE"}}}}});
    // Inc and MM.Info$ are built in for the diagnostics without a keyword file too; Twirl and MM.Clock are not.
    const std::string program = "Dim total\nSub S\n  INC total\n  Mode 2\n  total = MM.Info$(1) + MM.Clock\n  Twirl\nEnd Sub\n";
    const std::string newer = folder.uri_of("newer/game.bas"), older = folder.uri_of("older/game.bas");
    session.open(newer, program);
    EXPECT_TRUE(session.diagnostics_of(newer).empty());
    session.open(older, program);
    // Mode passes here too, because it comes from the options. Twirl and MM.Clock are known only
    // through the other folder's file; MM.Clock begins at character 24, behind "  total =
    // MM.Info$(1) + ".
    EXPECT_EQ(described(session.diagnostics_of(older)), (std::vector<std::string>{"notAProcedure/2@5:2", "undeclared/3@4:24"}));

    // The file's lone "*" is logged once, not at every analysis.
    const auto logged = [&] {
        return std::count_if(session.sent.begin(), session.sent.end(), [](const json& m) {
            return m.value("method", "") == "window/logMessage" &&
                   m["params"]["message"].get<std::string>().find(":3: a lone '*'") != std::string::npos;
        });
    };
    EXPECT_EQ(logged(), 1);
    // A change without a range replaces the whole text. The added line makes the text differ, so
    // the keywords are needed for another analysis.
    session.notify("textDocument/didChange", {{"textDocument", {{"uri", newer}, {"version", 2}}},
                                              {"contentChanges", {{{"text", program + "INC total\n"}}}}});
    EXPECT_TRUE(session.diagnostics_of(newer).empty());
    EXPECT_EQ(logged(), 1);

    // The document's keywords are no names to rename to, and are offered as keywords.
    const json refused = session.request("textDocument/rename", {{"textDocument", {{"uri", newer}}},
                                                                 {"position", {{"line", 0}, {"character", 5}}},
                                                                 {"newName", "Inc"}});
    EXPECT_TRUE(refused.contains("error")) << refused.dump();
    // Refused in the folder without a keyword file as well: the option MODE applies to both
    // documents, and case does not matter.
    EXPECT_TRUE(session.request("textDocument/rename", {{"textDocument", {{"uri", older}}},
                                                        {"position", {{"line", 0}, {"character", 5}}},
                                                        {"newName", "mode"}})
                    .contains("error"));
    // Allowed in this document because "mm.*" is in the other folder's file, and the name is not
    // the built-in MM.Info$ either.
    EXPECT_TRUE(session.request("textDocument/rename", {{"textDocument", {{"uri", older}}},
                                                        {"position", {{"line", 0}, {"character", 5}}},
                                                        {"newName", "MM.Infos"}})
                    .contains("result"));
    // Completion after "IN", written as most of the document's keywords are: capitalised.
    const json items = session.result("textDocument/completion", at(newer, 2, 4))["items"];
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const json& item) { return item["label"] == "Inc"; }));
}

#ifndef _WIN32
// Left out on Windows, as the test depends on POSIX permission bits for other users.
TEST(LspKeywords, AKeywordFileOthersMayHavePutThereIsLeftOutWithAMessage) {
    temporary_folder folder;
    std::filesystem::create_directories(folder.path / "shared");
    folder.write("shared/.zarnetplus-keywords", "twirl\n");
    // The option add keeps the bits the folder already has. The permissions of the file itself are
    // not touched: write access to its folder is enough for it to be ignored.
    std::filesystem::permissions(folder.path / "shared", std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::add);
    lsp_session session;
    session.initialize();
    const std::string uri = folder.uri_of("shared/game.bas");
    session.open(uri, "Dim total\nSub S\n  TWIRL total\nEnd Sub\n");
    // With the file ignored, TWIRL is an unknown procedure, although the file names it.
    EXPECT_EQ(described(session.diagnostics_of(uri)), (std::vector<std::string>{"notAProcedure/2@2:2"}));
    // Adds an empty comment line, which changes no diagnostic but brings a second analysis, in
    // which the message could be repeated.
    session.notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                              {"contentChanges", {{{"text", "Dim total\nSub S\n  TWIRL total\nEnd Sub\n'\n"}}}}});
    EXPECT_EQ(session.diagnostics_of(uri).size(), 1u);
    std::vector<json> shown;
    for (const json& m : session.sent)
        if (m.value("method", "") == "window/showMessage") shown.push_back(m["params"]);
    ASSERT_EQ(shown.size(), 1u) << "once, not at every analysis";
    // Type 2 is the protocol's warning.
    EXPECT_EQ(shown[0]["type"], 2);
    EXPECT_EQ(shown[0]["message"], "the keyword file " + (folder.path / "shared" / ".zarnetplus-keywords").string() +
                                       " is not used: its folder may be written by users other than its owner");
}
#endif

TEST_F(LspProgram, OpenIncludedFileOverridesTheDisk) {
    // The opened text differs from the file on the disk: it uses total twice where the file does
    // so once. Three occurrences in main and two here make five, and after closing the count falls
    // back to 3 + 1 = 4.
    session.open(util, "Function Twice(y)\n  Twice = y + total + total\nEnd Function\n");
    const json refs = session.result("textDocument/references", at(main, 0, 5));
    EXPECT_EQ(locations(refs), (std::vector<std::string>{"main.bas 0:4-9", "main.bas 6:10-15", "main.bas 6:2-7", "util.inc 1:14-19",
                                                         "util.inc 1:22-27"}));
    // Closed again, the file is read from the disk.
    session.notify("textDocument/didClose", {{"textDocument", {{"uri", util}}}});
    EXPECT_EQ(session.result("textDocument/references", at(main, 0, 5)).size(), 4u);
}

// Builds one entry of contentChanges: the half-open range to replace and its new text. Equal ends
// insert, and an empty text deletes.
json change(long long line, long long character, long long end_line, long long end_character, const std::string& text) {
    return {{"range", {{"start", {{"line", line}, {"character", character}}}, {"end", {{"line", end_line}, {"character", end_character}}}}},
            {"text", text}};
}

// Checks that the server's copy of a document keeps in step with a long series of edits, and that
// positions or changes that do not fit the text are refused without altering it.
TEST_F(LspProgram, IncrementalChangesAndBadPositions) {
    auto edit = [&](int version, json changes) {
        session.notify("textDocument/didChange", {{"textDocument", {{"uri", main}, {"version", version}}}, {"contentChanges", std::move(changes)}});
    };
    edit(2, json::array({change(9, 0, 9, 0, "total = 0\n")}));  // a new line 9, the label moves to 10
    EXPECT_EQ(session.result("textDocument/references", at(main, 0, 5)).size(), 5u);
    EXPECT_EQ(where(session.result("textDocument/definition", at(main, 13, 28))), "main.bas 10:0-5");

    // A thousand quick changes: typing " + 1" to the end of line 9 and taking it out again.
    int version = 3;
    // Each round types four characters, one per notification, at character 9, the end of "total =
    // 0". Each odd round then deletes 9 to 17, the eight characters of two rounds. The last round
    // is 249, an odd one, so the line ends as it began after 1,000 insertions and 125 deletions.
    for (int round = 0; round < 250; ++round) {
        const std::string typed = " + 1";
        for (std::size_t k = 0; k < typed.size(); ++k)
            edit(version++, json::array({change(9, 9 + static_cast<long long>(k), 9, 9 + static_cast<long long>(k), typed.substr(k, 1))}));
        if (round % 2 == 1) edit(version++, json::array({change(9, 9, 9, 17, "")}));
    }
    const open_document& document = session.state.documents.at(main);
    EXPECT_EQ(utf8_from_utf16(line_text(document.content, 9)), "total = 0");
    EXPECT_EQ(session.result("textDocument/references", at(main, 9, 1)).size(), 5u);

    // Out of range: the line past the end, a character past the line's end, a negative one.
    for (auto [line, character] : {std::pair{99, 0}, {0, 17}, {-1, 0}, {0, -3}})
        EXPECT_EQ(session.request("textDocument/definition", at(main, line, character))["error"]["code"], error_code::invalid_params)
            << line << ":" << character;
    // A change outside the document or with its ends swapped leaves the text alone.
    const text before = *document.content.content;
    // The first change is valid and the second is not. The notification counts as a whole, so the
    // first must not be applied either.
    edit(version++, json::array({change(0, 0, 0, 1, "x"), change(99, 0, 99, 0, "y")}));
    edit(version++, json::array({change(1, 4, 0, 2, "z")}));
    EXPECT_EQ(*session.state.documents.at(main).content.content, before);
    // A whole-text change, then a document of NUL characters and a stray lone surrogate.
    edit(version++, json::array({{{"text", std::string("a = 1\n\0\0b\n", 10)}}}));
    EXPECT_EQ(session.state.documents.at(main).content.content->size(), 10u);
    EXPECT_EQ(session.result("textDocument/references", at(main, 0, 0)).size(), 1u);
}

TEST(LspMovedAnalysis, AnswersFromTheAnalysisBeforeWhileTheCurrentOneRuns) {
    lsp_session session;
    session.initialize();
    const std::string uri = "file:///m.bas";
    session.open(uri, "Dim total\nSub S(a)\n  total = a\nEnd Sub\nS 1\n");
    // Makes sure one analysis is complete before the worker is held; the moved answers below are
    // made from it.
    ASSERT_EQ(session.result("textDocument/references", at(uri, 0, 5)).size(), 2u);

    // Holding the worker keeps the analysis of the edits from finishing. With no brief wait,
    // requests answer at once from moved positions, and the shorter analysis wait lets the rename
    // below fail after 200 milliseconds.
    session.state.worker.hold(true);
    session.state.brief_wait = std::chrono::milliseconds(0);
    session.state.analysis_wait = std::chrono::milliseconds(200);
    auto edit = [&](int version, json range, const std::string& text) {
        session.notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", version}}},
                                                  {"contentChanges", {{{"range", std::move(range)}, {"text", text}}}}});
    };
    auto range = [](int line, int character, int end_line, int end_character) {
        return json{{"start", {{"line", line}, {"character", character}}}, {"end", {{"line", end_line}, {"character", end_character}}}};
    };
    edit(2, range(0, 0, 0, 0), "' new first line\n");  // everything moves down a line
    edit(3, range(3, 0, 3, 0), "xx");                  // "xx  total = a"
    edit(4, range(4, 0, 4, 7), "End  Sub");            // a replaced range on a line of no symbol

    std::vector<std::string> found;
    for (const json& l : session.result("textDocument/references", at(uri, 3, 5))) found.push_back(where(l));
    EXPECT_EQ(found, (std::vector<std::string>{"m.bas 1:4-9", "m.bas 3:4-9"}));
    EXPECT_EQ(where(session.result("textDocument/definition", at(uri, 5, 0))), "m.bas 2:4-5");
    EXPECT_TRUE(session.result("textDocument/definition", at(uri, 0, 4)).is_null());  // in the new line
    EXPECT_TRUE(session.result("textDocument/definition", at(uri, 3, 0)).is_null());  // in the typed "xx"
    EXPECT_EQ(session.result("textDocument/hover", at(uri, 3, 6))["range"]["start"], (json{{"line", 3}, {"character", 4}}));
    const json symbols = session.result("textDocument/documentSymbol", {{"textDocument", {{"uri", uri}}}});
    EXPECT_EQ(symbols[0]["range"]["start"]["line"], 2);
    // The old end, 3:7, moved down to 4:7 and then lay at the end of the replaced range, so it
    // goes to the end of the new text, "End  Sub", which has 8 characters.
    EXPECT_EQ(symbols[0]["range"]["end"], (json{{"line", 4}, {"character", 8}}));
    // A rename waits for the analysis of the current text.
    json rename = at(uri, 3, 5);
    rename["newName"] = "sum";
    // Edits made from moved positions could miss or damage names in the current text, so a rename
    // fails when its analysis does not arrive in time.
    EXPECT_EQ(session.request("textDocument/rename", rename)["error"]["code"], error_code::content_modified);

    session.state.worker.hold(false);
    session.state.analysis_wait = std::chrono::seconds(10);
    EXPECT_EQ(session.result("textDocument/rename", rename)["changes"][uri].size(), 2u);
}

// A rename edits the name after the # of #NAME and keeps the #, and the
// name of a #DEFINE inside its quotes; in a procedure, a Dim's global.
TEST(LspDocuments, RenameKeepsTheHashAndTheQuotes) {
    lsp_session session;
    session.initialize();
    const std::string uri = "file:///dialect.bas";
    const std::string source = "#DEFINE \"SIZE\", \"2\"\nPrint #fd, SIZE\nClose #fd\nSub L\n  Dim UY(SIZE)\nEnd Sub\nUY(1) = 0\n";
    session.open(uri, source);
    // Every rename starts from the same source, since the returned edits are applied to a copy
    // here and never sent to the server.
    auto renamed = [&](int line, int character, const std::string& name) {
        json params = at(uri, line, character);
        params["newName"] = name;
        return applied(source, session.result("textDocument/rename", params)["changes"][uri]);
    };
    // Character 7 of "Close #fd" is the f behind the hash.
    EXPECT_EQ(renamed(2, 7, "chan"), "#DEFINE \"SIZE\", \"2\"\nPrint #chan, SIZE\nClose #chan\nSub L\n  Dim UY(SIZE)\nEnd Sub\nUY(1) = 0\n");
    EXPECT_EQ(renamed(1, 12, "N"), "#DEFINE \"N\", \"2\"\nPrint #fd, N\nClose #fd\nSub L\n  Dim UY(N)\nEnd Sub\nUY(1) = 0\n");
    // Asked from the main level, the rename must also reach the Dim inside the procedure.
    EXPECT_EQ(renamed(6, 0, "V"), "#DEFINE \"SIZE\", \"2\"\nPrint #fd, SIZE\nClose #fd\nSub L\n  Dim V(SIZE)\nEnd Sub\nV(1) = 0\n");
}

// An editor's Ctrl-Z padding counts as spaces: "End CSub" before it ends its
// block, and the words after it keep the editor's positions.
TEST(LspDocuments, CtrlZPaddingCountsAsSpaces) {
    lsp_session session;
    session.initialize();
    const std::string uri = "file:///padded.bas";
    session.open(uri, "CSub c\n  00\nEnd CSub\x1a\x1a\nSub s\n  x = 1 : x = 2\nEnd Sub\n\x1a\x1a");
    std::vector<std::string> found;
    for (const json& l : session.result("textDocument/references", at(uri, 4, 2))) found.push_back(where(l));
    EXPECT_EQ(found, (std::vector<std::string>{"padded.bas 4:2-3", "padded.bas 4:10-11"}));
}

// While the analysis of a change runs, the requests queued behind the
// change spend one brief wait between them and share one moved analysis;
// the next change gives the next wait. Once analysed, the whole-file
// answers come from the new analysis.
TEST(LspMovedAnalysis, OneWaitForTheRequestsQueuedBehindAChange) {
    lsp_session session;
    session.initialize();
    const std::string uri = "file:///w.bas";
    session.open(uri, "Dim total\nSub S(a)\n  total = a\nEnd Sub\n");
    // Completes a first analysis, from which the moved answers are made while the worker is held.
    ASSERT_EQ(session.result("textDocument/documentSymbol", {{"textDocument", {{"uri", uri}}}}).size(), 2u);

    session.state.worker.hold(true);
    session.state.brief_wait = std::chrono::milliseconds(20);
    // The test compares with this earlier count, since the request above may have waited as well.
    const int waits_before = session.state.brief_waits;
    // Inserts a new first line, so everything known so far moves down by one.
    auto type_line = [&](int version) {
        session.notify("textDocument/didChange",
                       {{"textDocument", {{"uri", uri}, {"version", version}}},
                        {"contentChanges", {{{"range", {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 0}, {"character", 0}}}}},
                                             {"text", "Dim n" + std::to_string(version) + "\n"}}}}});
    };
    const json whole = {{"textDocument", {{"uri", uri}}}};
    type_line(2);
    EXPECT_EQ(session.result("textDocument/documentSymbol", whole)[0]["range"]["start"]["line"], 2);
    EXPECT_EQ(session.result("textDocument/foldingRange", whole)[0]["startLine"], 2);
    EXPECT_EQ(session.result("textDocument/references", at(uri, 1, 5)).size(), 2u);
    EXPECT_TRUE(session.result("textDocument/hover", at(uri, 3, 3)).contains("contents"));
    EXPECT_EQ(session.result("textDocument/semanticTokens/full", whole)["data"][0], 1);
    // Five requests have been answered since the change, at the cost of a single wait.
    EXPECT_EQ(session.state.brief_waits, waits_before + 1);
    EXPECT_EQ(snapshot_for(session.state, uri, true), snapshot_for(session.state, uri, true));
    type_line(3);
    EXPECT_EQ(session.result("textDocument/documentSymbol", whole)[0]["range"]["start"]["line"], 3);
    EXPECT_EQ(session.result("textDocument/references", at(uri, 2, 5)).size(), 2u);
    EXPECT_EQ(session.state.brief_waits, waits_before + 2);

    session.state.worker.hold(false);
    snapshot_for(session.state, uri);  // waits, as a request that takes no moved analysis does, for the current text's
    const json symbols = session.result("textDocument/documentSymbol", whole);
    std::set<std::string> names;
    for (const json& symbol : symbols) names.insert(symbol["name"].get<std::string>());
    // The new names n2 and n3 appear only now; moving an old analysis shifts what it knows but
    // adds no symbols.
    EXPECT_EQ(names, (std::set<std::string>{"S", "n2", "n3", "total"}));
    EXPECT_EQ(session.result("workspace/symbol", {{"query", "n2"}}).size(), 1u);
}

// A document over the source size limit (here a low one) is not analysed:
// the client is told once, its diagnostics go, requests about it fail, and
// it is analysed again once it is back under the limit.
TEST(LspDocuments, OverTheSourceLimitGivesAMessageNotAnAnalysis) {
    lsp_session session;
    session.initialize();
    session.state.source_limit = 40;
    const std::string uri = "file:///big.bas";
    // This text has 6 + 8 + 8 = 22 characters, below the limit of 40.
    session.open(uri, "Sub S\n  x = 1\nEnd Sub\n");
    EXPECT_EQ(session.diagnostics_of(uri).size(), 1u);  // x undeclared
    auto replace = [&](int version, const std::string& text) {
        session.notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", version}}}, {"contentChanges", {{{"text", text}}}}});
    };
    // Four assignments make it 6 + 4 * 8 + 8 = 46 characters, over the limit.
    const std::string big = "Sub S\n  x = 1\n  y = 2\n  z = 3\n  w = 4\nEnd Sub\n";
    replace(2, big);
    // Still over the limit after another change, which must not bring a second message.
    replace(3, big + "' more\n");
    std::vector<json> shown;
    for (const json& m : session.sent)
        if (m.value("method", "") == "window/showMessage") shown.push_back(m["params"]);
    ASSERT_EQ(shown.size(), 1u);
    // Type 1 is the protocol's error.
    EXPECT_EQ(shown[0]["type"], 1);
    EXPECT_EQ(shown[0]["message"], "/big.bas has more than 40 characters, the source size limit; it is not analysed");
    EXPECT_EQ(session.diagnostics_of(uri), json::array());
    const json refused = session.request("textDocument/references", at(uri, 1, 2));
    EXPECT_EQ(refused["error"]["code"], error_code::request_failed);
    EXPECT_EQ(session.request("textDocument/documentSymbol", {{"textDocument", {{"uri", uri}}}})["error"]["code"], error_code::request_failed);
    // Its names leave the workspace search too; the search covers all documents, so it gives an
    // empty list and not an error.
    EXPECT_EQ(session.result("workspace/symbol", {{"query", ""}}), json::array());

    // Back at 22 characters, the document is analysed afresh: the one diagnostic now concerns q,
    // and its single use is found.
    replace(4, "Sub S\n  q = 1\nEnd Sub\n");
    EXPECT_EQ(session.diagnostics_of(uri).size(), 1u);
    EXPECT_EQ(session.result("textDocument/references", at(uri, 1, 2)).size(), 1u);
}

TEST(EditLog, PositionsMovedAcrossAnEdit) {
    // "abc\ndef" with "bc\nd" (0:1 to 1:1) replaced by "XY\nZ\nW": "aXY\nZ\nWef".
    const recorded_edit edit = record_edit(make_document_text(u"abc\ndef"), {{0, 1}, {1, 1}}, u"XY\nZ\nW", position_encoding::utf16, 2);
    struct example { text_position before, after; };
    // Before the edit nothing moves. A position inside the removed text, 0:2, goes to the end of
    // the new text, as does the end of the range, 1:1. Behind the edit the f at 1:2 becomes 2:2,
    // one character after the e, as before.
    for (const example& e : {example{{0, 0}, {0, 0}}, example{{0, 2}, {2, 1}}, example{{1, 1}, {2, 1}}, example{{1, 2}, {2, 2}}})
        EXPECT_EQ(moved_forward(e.before, edit).line * 100 + moved_forward(e.before, edit).character, e.after.line * 100 + e.after.character);
    // Moving back can fail, so the result is tested or dereferenced: 2:2 leads back to the f at
    // 1:2, while a position that exists only in the inserted text has no counterpart.
    EXPECT_EQ(moved_back({2, 2}, edit)->character, 2);
    EXPECT_EQ(moved_back({2, 2}, edit)->line, 1);
    EXPECT_FALSE(moved_back({1, 0}, edit));  // inside the new text
    EXPECT_EQ(moved_back({0, 0}, edit)->character, 0);
}

}  // namespace
}  // namespace zp::lsp
