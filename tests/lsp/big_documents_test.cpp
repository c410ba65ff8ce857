// The language server on documents far beyond real programs: 10 MB of
// text, 100,000 procedures, a line of a million characters. Each is opened,
// edited and asked about, and its text stays whole.

#include "tests/support/program_generator.h"
#include "tests/lsp/lsp_fixture.h"

namespace zp::lsp {
namespace {

TEST(LspBigDocuments, TenMegabytesEditedAndQueried) {
    std::string program = generate_program(330'000, 3);
    ASSERT_GT(program.size(), 10u << 20);
    lsp_session session;
    // A loaded machine may take longer than an editor would wait for an analysis this size.
    session.state.analysis_wait = std::chrono::minutes(2);
    session.initialize();
    session.open("file:///big.bas", program);
    const json symbols = session.result("textDocument/documentSymbol", {{"textDocument", {{"uri", "file:///big.bas"}}}});
    EXPECT_GT(symbols.size(), 1000u);
    session.notify("textDocument/didChange", {{"textDocument", {{"uri", "file:///big.bas"}, {"version", 2}}},
                                              {"contentChanges", {{{"range", {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 0}, {"character", 0}}}}},
                                                                   {"text", "Dim zz_new\n"}}}}});
    EXPECT_EQ(session.result("textDocument/references", at("file:///big.bas", 0, 5)).size(), 1u);
    EXPECT_EQ(session.state.documents.at("file:///big.bas").content.content->size(), program.size() + 11);
}

TEST(LspBigDocuments, HundredThousandProceduresAndAMillionCharacterLine) {
    std::string program;
    for (int k = 0; k < 100'000; ++k) program += "Sub P" + std::to_string(k) + "(a)\n  a = a + 1\nEnd Sub\n";
    program += "x = 1";
    for (int k = 0; k < 200'000; ++k) program += " + x";
    program += "\nP99999 x\n";
    lsp_session session;
    session.state.analysis_wait = std::chrono::minutes(2);
    session.initialize();
    session.open("file:///many.bas", program);
    const std::string uri = "file:///many.bas";
    EXPECT_EQ(session.result("textDocument/foldingRange", {{"textDocument", {{"uri", uri}}}}).size(), 100'000u);
    EXPECT_EQ(session.result("textDocument/references", at(uri, 300'000, 0)).size(), 200'002u);  // and the argument of the call
    EXPECT_EQ(where(session.result("textDocument/definition", at(uri, 300'001, 1))), "many.bas 299997:4-10");
    const json hover = session.result("textDocument/hover", at(uri, 300'000, 800'000));
    EXPECT_NE(hover["contents"]["value"].get<std::string>().find("**x**"), std::string::npos);
}

}  // namespace
}  // namespace zp::lsp
