// The language server's help while writing: signature help, quick fixes,
// completion, semantic tokens of every kind and of a range, highlights that
// tell writes from reads, folding of statement blocks and comment runs, and
// diagnostics pulled by the client.

#include <algorithm>
#include <set>

#include "tests/lsp/lsp_fixture.h"

namespace zp::lsp {
namespace {

const char blink_text[] =
    "' Blink a lamp\n"                      // 0
    "' on pin five\n"                       // 1
    "Dim rounds, LAMP\n"                    // 2
    "Sub Flash(times, delay)\n"             // 3
    "  Local k, unused\n"                   // 4
    "  For k = 1 To times\n"                // 5
    "    Pin(LAMP) = 1 : Pause delay\n"     // 6
    "    If k > 2 Then\n"                   // 7
    "      spare = k\n"                     // 8
    "    EndIf\n"                           // 9
    "  Next k\n"                            // 10
    "End Sub\n"                             // 11
    "Function Twice(n)\n"                   // 12
    "  Twice = n * 2\n"                     // 13
    "End Function\n"                        // 14
    "CSub Chime(integer, integer)\n"        // 15
    "  00000001 'x\n"                       // 16
    "End CSub\n"                            // 17
    "rounds = rounds + 1\n"                 // 18
    "Flash Twice(rounds), 20\n"             // 19
    "Flsh 3\n"                              // 20
    "Print \"Flash(\", rounds ' Flash(\n"   // 21
    "Chime 1, 2\n"                          // 22
    "Sub Other\n"                           // 23
    "  x = 1\n"                             // 24
    "End Sub\n";                            // 25

// GoogleTest builds a new fixture for each test, so a test may change the document or open others
// without touching what the next one sees. Each starts with an initialized session and blink_text
// open under uri.
class LspEditingHelp : public ::testing::Test {
protected:
    void SetUp() override {
        session.initialize();
        session.open(uri, blink_text);
    }
    // Parameters for the requests that take a range. The uri is that of the fixture's document; a
    // test that asks about another document overwrites it in the result, and some replace the
    // range the same way.
    json range_params(int first_line, int first_character, int last_line, int last_character) const {
        const json start = {{"line", first_line}, {"character", first_character}};
        const json end = {{"line", last_line}, {"character", last_character}};
        return {{"textDocument", {{"uri", uri}}}, {"range", {{"start", start}, {"end", end}}}};
    }
    const std::string uri = "file:///blink.bas";
    lsp_session session;
};

// A text with LSP edits applied, last first; positions in characters of ASCII lines.
std::string edited(std::string text, json edits) {
    // Finds the start of the line by stepping over line feeds, then adds the character. It reads
    // the text as it stands at the moment of the call, which is why the order of the edits
    // matters.
    auto offset = [&](const json& position) {
        std::size_t at = 0;
        for (int line = 0; line < position["line"].get<int>(); ++line) at = text.find('\n', at) + 1;
        return at + position["character"].get<std::size_t>();
    };
    // Later positions come first, compared by line and then by character. Replacing from the end
    // leaves the places of the edits still to come where they were.
    std::sort(edits.begin(), edits.end(), [](const json& a, const json& b) {
        return std::pair(a["range"]["start"]["line"].get<int>(), a["range"]["start"]["character"].get<int>()) >
               std::pair(b["range"]["start"]["line"].get<int>(), b["range"]["start"]["character"].get<int>());
    });
    for (const json& edit : edits) {
        // Both ends are worked out before the replacement, because it can move the end of the
        // range.
        const std::size_t start = offset(edit["range"]["start"]), end = offset(edit["range"]["end"]);
        text.replace(start, end - start, edit["newText"].get<std::string>());
    }
    return text;
}

std::string line_of(const std::string& text, int line) {
    std::size_t at = 0;
    for (int k = 0; k < line; ++k) at = text.find('\n', at) + 1;
    // The line comes without its line feed. For a last line that has none, find gives npos and
    // substr takes what is left.
    return text.substr(at, text.find('\n', at) - at);
}

// Works on its own copy of the text and keeps the line feed after the line. The replacement may
// hold a line feed itself, which turns one line into two, as the fix that adds a Local line needs.
std::string replaced_line(std::string text, int line, const std::string& by) {
    std::size_t at = 0;
    for (int k = 0; k < line; ++k) at = text.find('\n', at) + 1;
    return text.replace(at, text.find('\n', at) - at, by);
}

TEST_F(LspEditingHelp, SignatureHelpNamesTheProcedureAndTheArgument) {
    // One cursor position with the signature expected there: its label, the zero-based active
    // argument and the names of the parameters.
    struct probe { int line, character; const char* label; int active; std::vector<std::string> parameters; };
    for (const probe& p : {probe{19, 12, "Function Twice(n)", 0, {"n"}},                    // inside Twice(
                           probe{19, 21, "Sub Flash(times, delay)", 1, {"times", "delay"}},  // after the comma, no brackets
                           probe{19, 6, "Sub Flash(times, delay)", 0, {"times", "delay"}},
                           probe{22, 9, "CSub Chime(integer, integer)", 1, {"integer", "integer"}}}) {
        const json help = session.result("textDocument/signatureHelp", at(uri, p.line, p.character));
        ASSERT_TRUE(help.is_object()) << p.line << ":" << p.character;
        const json& signature = help["signatures"][0];
        const std::string label = signature["label"];
        EXPECT_EQ(label, p.label);
        EXPECT_EQ(help["activeParameter"], p.active) << p.label;
        // The server gives each parameter as a start and an end offset in the label, the end
        // excluded. In "Sub Flash(times, delay)" the pair 17 and 22 cuts out "delay".
        std::vector<std::string> parameters;
        for (const json& parameter : signature["parameters"])
            parameters.push_back(label.substr(parameter["label"][0].get<std::size_t>(),
                                              parameter["label"][1].get<std::size_t>() - parameter["label"][0].get<std::size_t>()));
        EXPECT_EQ(parameters, p.parameters) << p.label;
    }
    // The second "integer" is told from the first by its place.
    EXPECT_EQ(session.result("textDocument/signatureHelp", at(uri, 22, 9))["signatures"][0]["parameters"][1]["label"][0], 20);
    // In a string, in a comment, on a keyword's brackets, on an assignment, at a name being typed: no help.
    for (auto [line, character] : {std::pair{21, 13}, {21, 31}, {6, 8}, {18, 9}, {20, 2}})
        EXPECT_TRUE(session.result("textDocument/signatureHelp", at(uri, line, character)).is_null()) << line << ":" << character;

    // A call typed since: the line is read as it is now.
    session.notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                              {"contentChanges", {{{"range", {{"start", {{"line", 22}, {"character", 0}}}, {"end", {{"line", 22}, {"character", 0}}}}}, {"text", "x = Twice(\n"}}}}});
    // The inserted line is "x = Twice(" and position 10 is its end, right after a bracket that
    // nothing closes yet.
    EXPECT_EQ(session.result("textDocument/signatureHelp", at(uri, 22, 10))["signatures"][0]["label"], "Function Twice(n)");
}

TEST_F(LspEditingHelp, QuickFixesEditTheText) {
    struct probe { int line, character; const char* title; int changed_line; const char* line_after; const char* code; };
    for (const probe& p : {probe{8, 8, "Declare spare with Local", 4, "  Local k, unused, spare", "undeclared"},
                           probe{4, 12, "Remove the unused local unused", 4, "  Local k", "unusedLocal"},
                           probe{20, 1, "Change to Flash", 20, "Flash 3", "notAProcedure"},
                           probe{24, 2, "Declare x with Local", 24, "  Local x\n  x = 1", "undeclared"}}) {
        // Start and end are the same, as when an editor asks at a bare cursor; a diagnostic that
        // covers the position is enough.
        const json actions = session.result("textDocument/codeAction", range_params(p.line, p.character, p.line, p.character));
        ASSERT_EQ(actions.size(), 2u) << p.title << ": " << actions.dump();
        EXPECT_EQ(actions[0]["title"], p.title);
        EXPECT_EQ(actions[0]["kind"], "quickfix");
        EXPECT_EQ(actions[0]["diagnostics"].size(), 1u);
        // The whole text is compared, so an edit that touches anything besides the expected line
        // fails. Other has no Local line to extend, so for its x a new one goes in above the
        // assignment.
        EXPECT_EQ(edited(blink_text, actions[0]["edit"]["changes"][uri]), replaced_line(blink_text, p.changed_line, p.line_after)) << p.title;
        // Beside each fix, the comment that silences the code on the line.
        const std::string ignore = std::string("Ignore ") + p.code + " on this line";
        EXPECT_EQ(actions[1]["title"], ignore);
        // The comment goes to the end of the line with the diagnostic, even where the fix itself
        // changes a different line.
        EXPECT_EQ(edited(blink_text, actions[1]["edit"]["changes"][uri]),
                  replaced_line(blink_text, p.line, line_of(blink_text, p.line) + " ' zarnetplus-ignore " + p.code)) << ignore;
    }
    // A range over several diagnostics gets the fixes of each; a clean range none.
    EXPECT_EQ(session.result("textDocument/codeAction", range_params(4, 0, 8, 20)).size(), 4u);
    EXPECT_TRUE(session.result("textDocument/codeAction", range_params(13, 0, 13, 5)).empty());

    // The only name of a Local line takes the line with it; the first Local line takes a new name.
    const std::string lone = "Sub A\n  Local gone\n  Print 1\n  b = 2\nEnd Sub\nTwic 1\nFunction Twice(n)\nEnd Function\nFunction Twin(n)\nEnd Function\n";
    session.open("file:///lone.bas", lone);
    // The range is on "gone", the only name of its Local line; the helper fills in the fixture's
    // uri, so the next line puts in the right one.
    json params = range_params(1, 9, 1, 9);
    params["textDocument"]["uri"] = "file:///lone.bas";
    const json removal = session.result("textDocument/codeAction", params);
    ASSERT_EQ(removal.size(), 2u);
    // The first 23 characters are the first three lines after the edit, 6 + 10 + 7 without the
    // last line feed. No blank line may stay where the Local was.
    EXPECT_EQ(edited(lone, removal[0]["edit"]["changes"]["file:///lone.bas"]).substr(0, 23), "Sub A\n  Print 1\n  b = 2");
    params["range"] = {{"start", {{"line", 5}, {"character", 0}}}, {"end", {{"line", 5}, {"character", 0}}}};
    // A set, because the order of the suggestions is not part of this check. Twic is one edit away
    // from both names: an added "e" gives Twice, an "n" for the "c" gives Twin.
    std::set<std::string> titles;
    for (const json& action : session.result("textDocument/codeAction", params)) titles.insert(action["title"]);
    EXPECT_EQ(titles, (std::set<std::string>{"Change to Twice", "Change to Twin", "Ignore notAProcedure on this line"}));  // A is three edits away

    // A suppression alone on the line before takes the code.
    const std::string silenced = "x = 1\n' zarnetplus-ignore undeclared\nNoSuch\n";
    session.open("file:///silenced.bas", silenced);
    params = range_params(2, 1, 2, 1);
    params["textDocument"]["uri"] = "file:///silenced.bas";
    // A single action is expected: the file has no procedure whose name could be suggested, so
    // only the suppression is offered. It joins the list of the comment already there instead of
    // adding a second comment.
    const json joined = session.result("textDocument/codeAction", params);
    ASSERT_EQ(joined.size(), 1u) << joined.dump();
    EXPECT_EQ(edited(silenced, joined[0]["edit"]["changes"]["file:///silenced.bas"]),
              "x = 1\n' zarnetplus-ignore undeclared,notAProcedure\nNoSuch\n");
}

// Keeps the order of the answer, so comparisons with it also check how the items are sorted.
std::vector<std::string> labels_of(const json& completion) {
    std::vector<std::string> out;
    for (const json& item : completion["items"]) out.push_back(item["label"]);
    return out;
}

TEST_F(LspEditingHelp, CompletionFiltersByThePrefixAndWritesKeywordsAsTheDocumentDoes) {
    session.notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                              {"contentChanges", {{{"range", {{"start", {{"line", 26}, {"character", 0}}}, {"end", {{"line", 26}, {"character", 0}}}}}, {"text", "Twi\nro\nnex\n"}}}}});
    // The word typed (Twi, counted as a name there) is not its own completion.
    const json twice = session.result("textDocument/completion", at(uri, 26, 3));
    ASSERT_EQ(twice["items"].size(), 1u) << twice.dump();
    EXPECT_EQ(twice["items"][0]["label"], "Twice");
    // Kind 3 is Function in the protocol's list of completion kinds, and the 14 expected below is
    // Keyword.
    EXPECT_EQ(twice["items"][0]["kind"], 3);
    EXPECT_EQ(twice["items"][0]["detail"], "Function Twice(n)");
    EXPECT_EQ(labels_of(session.result("textDocument/completion", at(uri, 27, 2))), (std::vector<std::string>{"rounds"}));
    const json next = session.result("textDocument/completion", at(uri, 28, 3));
    EXPECT_EQ(labels_of(next), (std::vector<std::string>{"Next"}));  // as the document writes its keywords
    EXPECT_EQ(next["items"][0]["kind"], 14);
    // Nothing in a string or a comment; a name of the procedure's scope inside it.
    EXPECT_TRUE(session.result("textDocument/completion", at(uri, 21, 9))["items"].empty());
    // In both places the letters before the cursor begin Flash, "Fl" in the string and "Fla" in
    // the comment, so an empty list can't come from a prefix that matches nothing.
    EXPECT_TRUE(session.result("textDocument/completion", at(uri, 21, 28))["items"].empty());
    // The cursor at 2 stands between the word and the quote that opens the comment. That place
    // still belongs to the word, so completion has to answer.
    session.open("file:///noted.bas", "Dim rounds\nro' the comment begins after the word\n");
    EXPECT_EQ(labels_of(session.result("textDocument/completion", at("file:///noted.bas", 1, 2))), (std::vector<std::string>{"rounds"}));
    const json times = session.result("textDocument/completion", at(uri, 5, 18));
    EXPECT_EQ(times["items"][0]["label"], "times");
    EXPECT_EQ(times["items"][0]["detail"], "parameter of Flash");
    // With no prefix, more than fit: the list is cut and says so.
    const json all = session.result("textDocument/completion", at(uri, 29, 0));
    EXPECT_EQ(all["items"].size(), 200u);
    EXPECT_TRUE(all["isIncomplete"]);
    EXPECT_FALSE(twice["isIncomplete"]);

    // Most keywords here are in capitals, with If, Then and End in mixed case, and the lower-case
    // "pri" has to be completed in capitals.
    session.open("file:///loud.bas", "PRINT 1\nFOR K = 1 TO 2\nNEXT\nIf 1 Then End\npri\n");
    EXPECT_EQ(labels_of(session.result("textDocument/completion", at("file:///loud.bas", 4, 3))), (std::vector<std::string>{"PRINT"}));
}

TEST_F(LspEditingHelp, DocumentationCommentsInHoverSignatureHelpAndCompletion) {
    const std::string documented = "file:///documented.bas";
    session.open(documented,
                 "' Flash the *lamp*\n"        // 0
                 "'   times: how often\n"      // 1
                 "Sub Flash(times) ' blocks\n" // 2
                 "End Sub\n"                   // 3
                 "Sub Quiet(n)\n"              // 4
                 "End Sub\n"                   // 5
                 "Flash 3 : Quiet 1\n"         // 6
                 "Fla\n"                       // 7
                 "Qui\n");                     // 8
    // The lines above the header and the comment behind it are joined in that order. The quote and
    // one space after it are dropped, so the three spaces before "times" leave two.
    const std::string documentation = "Flash the *lamp*\n  times: how often\nblocks";
    const std::string hover = session.result("textDocument/hover", at(documented, 6, 1))["contents"]["value"];
    // The hover is Markdown: the asterisks are escaped so that they show as typed, and two spaces
    // at a line's end force a line break. Signature help and completion below carry the same text
    // unescaped. The comparison stops before "Declared", as what follows is not under test here.
    EXPECT_EQ(hover.substr(0, hover.find("Declared")), "**Flash** — sub\n\nFlash the \\*lamp\\*  \n  times: how often  \nblocks\n\n");
    EXPECT_EQ(session.result("textDocument/signatureHelp", at(documented, 6, 6))["signatures"][0]["documentation"], documentation);
    EXPECT_EQ(session.result("textDocument/completion", at(documented, 7, 3))["items"][0]["documentation"], documentation);
    // Without documentation comments: what the procedure is, and no documentation in its completion.
    EXPECT_EQ(session.result("textDocument/signatureHelp", at(documented, 6, 16))["signatures"][0]["documentation"], "sub");
    // The member has to be absent altogether, not present with empty text.
    const json quiet = session.result("textDocument/completion", at(documented, 8, 3))["items"][0];
    EXPECT_EQ(quiet["label"], "Quiet");
    EXPECT_FALSE(quiet.contains("documentation"));
    const std::string plain = session.result("textDocument/hover", at(documented, 6, 12))["contents"]["value"];
    EXPECT_EQ(plain.substr(0, plain.find("Declared")), "**Quiet** — sub\n\n");
}

// "line:character+length type" of each semantic token.
std::set<std::string> decoded(const json& data) {
    std::set<std::string> out;
    long long line = 0, character = 0;
    // Five numbers make a token: line step, character step, length, type and modifiers; the
    // modifiers are left out of the result. The condition stops before a group that is cut short.
    for (std::size_t k = 0; k + 4 < data.size(); k += 5) {
        line += data[k].get<long long>();
        // The character step counts from the previous token only on the same line; after a line
        // step it counts from the start of the line. From 18:18, the steps 1 and 0 lead to 19:0,
        // not 19:18.
        character = data[k].get<long long>() ? data[k + 1].get<long long>() : character + data[k + 1].get<long long>();
        out.insert(std::to_string(line) + ":" + std::to_string(character) + "+" + std::to_string(data[k + 2].get<int>()) + " " +
                   std::to_string(data[k + 3].get<int>()));
    }
    return out;
}

TEST_F(LspEditingHelp, SemanticTokensForKeywordsStringsCommentsAndNumbers) {
    const std::set<std::string> all = decoded(session.result("textDocument/semanticTokens/full", {{"textDocument", {{"uri", uri}}}})["data"]);
    // The last number of each entry is the token type: 0 procedure, 4 keyword, 5 string, 6
    // comment, 7 number. The quotes count in the length, so "Flash(" in its quotes takes 8
    // characters.
    for (const char* expected : {"0:0+14 6",    // the comment line
                                 "21:0+5 4",    // Print
                                 "21:6+8 5",    // "Flash("
                                 "21:23+8 6",   // ' Flash(
                                 "18:18+1 7",   // 1
                                 "5:2+3 4",     // For
                                 "19:0+5 0"})   // Flash, a procedure
        EXPECT_TRUE(all.count(expected)) << expected;
    EXPECT_FALSE(all.count("16:2+8 7"));  // the CSub's body is data
    EXPECT_FALSE(all.count("16:11+2 6"));

    json range = range_params(18, 0, 20, 0);
    std::set<std::string> some = decoded(session.result("textDocument/semanticTokens/range", range)["data"]);
    std::set<std::string> expected;
    for (const std::string& token : all)
        if (token.rfind("18:", 0) == 0 || token.rfind("19:", 0) == 0) expected.insert(token);
    EXPECT_EQ(some, expected);
    // Guards the comparison above, which would also hold for two empty sets.
    EXPECT_FALSE(some.empty());
    range["range"]["end"] = {{"line", 2}, {"character", 0}};
    EXPECT_EQ(session.request("textDocument/semanticTokens/range", range)["error"]["code"], error_code::invalid_params);
}

// A delta request names the tokens answered last: its edits turn them into
// the tokens of the text now; an id that is not the last answer's gets the
// whole tokens again.
TEST_F(LspEditingHelp, SemanticTokenDeltasEditTheTokensAnsweredLast) {
    const json whole = {{"textDocument", {{"uri", uri}}}};
    const json first = session.result("textDocument/semanticTokens/full", whole);
    const auto delta = [&](const json& previous) {
        json params = whole;
        params["previousResultId"] = previous;
        return session.result("textDocument/semanticTokens/full/delta", params);
    };
    // Nothing changed, so there are no edits, but the answer still gets an id of its own. The next
    // delta has to name that one.
    const json unchanged = delta(first["resultId"]);
    EXPECT_EQ(unchanged["edits"], json::array());
    EXPECT_NE(unchanged["resultId"], first["resultId"]);

    // A flat list of numbers, because the start and deleteCount of an edit count single numbers,
    // not tokens of five.
    std::vector<std::uint32_t> data = first["data"].get<std::vector<std::uint32_t>>();
    session.notify("textDocument/didChange",
                   {{"textDocument", {{"uri", uri}, {"version", 2}}},
                    {"contentChanges", {{{"text", replaced_line(replaced_line(blink_text, 19, "Flash 2 ' twice"), 2, "Dim rounds, LAMP, more")}}}}});
    // This delta builds on the tokens of the unchanged answer, which equal the first ones, so its
    // edits can be applied to data. Both changed places are expected within one edit.
    const json changed = delta(unchanged["resultId"]);
    ASSERT_EQ(changed["edits"].size(), 1u);
    const json& edit = changed["edits"][0];
    const auto at = data.begin() + edit["start"].get<std::ptrdiff_t>();
    data.erase(at, at + edit["deleteCount"].get<std::ptrdiff_t>());
    const std::vector<std::uint32_t> inserted = edit["data"].get<std::vector<std::uint32_t>>();
    // The position is taken from begin() again, since the erase made the earlier iterator invalid.
    data.insert(data.begin() + edit["start"].get<std::ptrdiff_t>(), inserted.begin(), inserted.end());
    // This request is a newer answer, so from here on the id of the delta before it is out of
    // date.
    const json now = session.result("textDocument/semanticTokens/full", whole);
    EXPECT_EQ(json(data), now["data"]);
    // Makes sure the change did alter the tokens; otherwise a server that ignored it would pass.
    EXPECT_NE(json(data), first["data"]);

    // The answer before the last is gone: the whole tokens come.
    EXPECT_EQ(delta(changed["resultId"])["data"], now["data"]);
    EXPECT_EQ(delta("no such answer")["data"], now["data"]);
    // These parameters carry no previousResultId, and a delta request without one is an error,
    // unlike an id that is merely unknown.
    EXPECT_EQ(session.request("textDocument/semanticTokens/full/delta", whole)["error"]["code"], error_code::invalid_params);
}

TEST_F(LspEditingHelp, HighlightsMarkAssignmentsAsWrites) {
    // Lists the highlights in the order of the answer, each with its start. Kind 3 is Write in the
    // protocol; any other kind is shown as a read.
    auto kinds = [&](int line, int character) {
        std::vector<std::string> out;
        for (const json& h : session.result("textDocument/documentHighlight", at(uri, line, character)))
            out.push_back(std::to_string(h["range"]["start"]["line"].get<int>()) + ":" + std::to_string(h["range"]["start"]["character"].get<int>()) +
                          (h["kind"] == 3 ? " write" : " read"));
        return out;
    };
    // The Local that declares k and the For that sets it count as writes, while "Next k" only
    // reads it. In the same way the Dim of rounds below is a write.
    EXPECT_EQ(kinds(5, 6), (std::vector<std::string>{"4:8 write", "5:6 write", "7:7 read", "8:14 read", "10:7 read"}));
    EXPECT_EQ(kinds(18, 0), (std::vector<std::string>{"2:4 write", "18:0 write", "18:9 read", "19:12 read", "21:16 read"}));
}

TEST_F(LspEditingHelp, FoldingOfProceduresBlocksAndCommentRuns) {
    // A fold without a kind gets an empty one, which is why the statement blocks For and If end in
    // a space below.
    std::vector<std::string> folds;
    for (const json& f : session.result("textDocument/foldingRange", {{"textDocument", {{"uri", uri}}}}))
        folds.push_back(std::to_string(f["startLine"].get<int>()) + "-" + std::to_string(f["endLine"].get<int>()) + " " + f.value("kind", ""));
    // Sorted as text, not by number, so "12-14" comes before "3-11" and the expected list follows
    // that order.
    std::sort(folds.begin(), folds.end());
    EXPECT_EQ(folds, (std::vector<std::string>{"0-1 comment", "12-14 region", "15-17 region", "23-25 region", "3-11 region", "5-10 ", "7-9 "}));
}

TEST_F(LspEditingHelp, PulledDiagnosticsAreThePublishedOnes) {
    // The diagnostics the server sent on its own are the measure: the pulled items must equal them
    // in content and order.
    const json published = session.diagnostics_of(uri);
    const json pulled = session.result("textDocument/diagnostic", {{"textDocument", {{"uri", uri}}}});
    EXPECT_EQ(pulled["kind"], "full");
    EXPECT_EQ(pulled["items"], published);
    // A set, as a code can occur more than once: both spare and the x of Other are undeclared.
    std::set<std::string> codes;
    for (const json& d : pulled["items"]) codes.insert(d["code"]);
    EXPECT_EQ(codes, (std::set<std::string>{"undeclared", "unusedLocal", "notAProcedure"}));
    // A document that was not opened gets an error, not an empty report that would read as having
    // no problems.
    EXPECT_EQ(session.request("textDocument/diagnostic", {{"textDocument", {{"uri", "file:///none.bas"}}}})["error"]["code"],
              error_code::invalid_params);
}

}  // namespace
}  // namespace zp::lsp
