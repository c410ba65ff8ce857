// The language server's layout of a document (formatting, range formatting,
// the indentation as one types), its settings, and the inlay hints of calls.

#include "tests/lsp/lsp_fixture.h"

namespace zp::lsp {
namespace {

const char messy[] =
    "sub Flash(times, pause_ms)\n"  // 0
    "for k=1 to times\n"            // 1
    "pin(5)=1\n"                    // 2
    "next k\n"                      // 3
    "end sub\n"                     // 4
    "Flash 3, pause_ms\n"           // 5
    "x = Twice(4)\n"                // 6
    "Function Twice(n)\n"           // 7
    "Twice=n*2\n"                   // 8
    "End Function\n";               // 9

// The document after the edits, applied from the last to the first (none overlap).
std::string applied(std::string document, const json& edits) {
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
        const std::size_t lf = document.find('\n', start);
        lines.push_back(document.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
        const json& range = (*edit)["range"];
        std::string& line = lines[range["start"]["line"].get<std::size_t>()];
        EXPECT_EQ(range["start"]["line"], range["end"]["line"]);
        const std::size_t from = range["start"]["character"], to = range["end"]["character"];
        line = line.substr(0, from) + (*edit)["newText"].get<std::string>() + line.substr(to);
    }
    std::string out;
    for (std::size_t k = 0; k < lines.size(); ++k) out += (k ? "\n" : "") + lines[k];
    return out;
}

json document(const std::string& uri) { return {{"textDocument", {{"uri", uri}}}, {"options", {{"tabSize", 4}, {"insertSpaces", true}}}}; }

TEST(LspFormatting, TheDocumentItsRangesAndTheLineBeingTyped) {
    lsp_session session;
    session.initialize();
    const std::string uri = "file:///w/blink.bas";
    session.open(uri, messy);
    EXPECT_EQ(applied(messy, session.result("textDocument/formatting", document(uri))),
              "sub Flash(times, pause_ms)\n    for k=1 to times\n        pin(5)=1\n    next k\nend sub\nFlash 3, pause_ms\nx = Twice(4)\n"
              "Function Twice(n)\n    Twice=n*2\nEnd Function\n");
    // The settings choose the width, the keyword case and the spacing; a range touches its lines only.
    session.notify("workspace/didChangeConfiguration",
                   {{"settings", {{"zarnetplus", {{"format", {{"indent", 2}, {"keywordCase", "upper"}, {"spacing", "normal"}}}}}}}});
    json range = document(uri);
    range["range"] = {{"start", {{"line", 1}, {"character", 0}}}, {"end", {{"line", 3}, {"character", 0}}}};
    EXPECT_EQ(applied(messy, session.result("textDocument/rangeFormatting", range)),
              "sub Flash(times, pause_ms)\n  FOR k = 1 TO times\n    PIN(5) = 1\nnext k\nend sub\nFlash 3, pause_ms\nx = Twice(4)\n"
              "Function Twice(n)\nTwice=n*2\nEnd Function\n");

    // As one types: Enter after a For gives the new line its level; the last letter of Next puts it back out.
    const std::string typing = "Sub S\n  For k = 1 To 3\n\n      Next\nEnd Sub\n";
    session.notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}}, {"contentChanges", {{{"text", typing}}}}});
    json enter = document(uri);
    enter["position"] = {{"line", 2}, {"character", 0}};
    enter["ch"] = "\n";
    EXPECT_EQ(session.result("textDocument/onTypeFormatting", enter),
              json::parse(R"([{"range":{"start":{"line":2,"character":0},"end":{"line":2,"character":0}},"newText":"    "}])"));
    json next = document(uri);
    next["position"] = {{"line", 3}, {"character", 10}};
    next["ch"] = "t";
    EXPECT_EQ(session.result("textDocument/onTypeFormatting", next),
              json::parse(R"([{"range":{"start":{"line":3,"character":0},"end":{"line":3,"character":6}},"newText":"  "}])"));
    // A setting of the wrong kind is said and leaves the layout as it was.
    session.notify("workspace/didChangeConfiguration", {{"settings", {{"zarnetplus", {{"format", {{"keywordCase", "shout"}, {"indent", 2}}}}}}}});
    bool said = false;
    for (const json& m : session.sent)
        said = said || (m.value("method", "") == "window/showMessage" &&
                        m["params"]["message"] == "zarnetplus.format.keywordCase is one of keep, upper, lower or title; the setting is left as it was");
    EXPECT_TRUE(said);
    // A letter typed on a line that closes nothing changes nothing.
    next["position"] = {{"line", 1}, {"character", 5}};
    next["ch"] = "o";
    EXPECT_TRUE(session.result("textDocument/onTypeFormatting", next).empty());
}

TEST(LspInlayHints, ParameterNamesBeforeTheArgumentsOfTheProgramsOwnProcedures) {
    lsp_session session;
    session.initialize();
    const std::string uri = "file:///w/blink.bas";
    session.open(uri, messy);
    json request = {{"textDocument", {{"uri", uri}}}, {"range", {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 9}, {"character", 0}}}}}};
    std::vector<std::string> hints;
    for (const json& hint : session.result("textDocument/inlayHint", request))
        hints.push_back(std::to_string(hint["position"]["line"].get<int>()) + ":" + std::to_string(hint["position"]["character"].get<int>()) +
                        " " + hint["label"].get<std::string>());
    // Flash 3, pause_ms: the second argument is the parameter's own name.
    EXPECT_EQ(hints, (std::vector<std::string>{"5:6 times:", "6:10 n:"}));
    session.notify("workspace/didChangeConfiguration", {{"settings", {{"zarnetplus", {{"inlayHints", false}}}}}});
    EXPECT_TRUE(session.result("textDocument/inlayHint", request).empty());
}

}  // namespace
}  // namespace zp::lsp
