// The report format: the report text encoded for standard output or a file,
// the files of a whole program listed first, and characters beyond the
// Basic Multilingual Plane kept whole over many pieces.

#include <gtest/gtest.h>

#include "analysis/report_text.h"
#include "formats/output_formats.h"

namespace zp {
namespace {

std::string report_bytes(const analysed_program& program, text_view output_path = {}) {
    std::string out;
    write_report_format(program, output_path, [&out](std::string_view piece) { out += piece; });
    return out;
}

std::string utf8(text_view t) {
    return utf8_bytes(t);
}

TEST(ReportFormat, Utf8WithLineFeedsOrAReportFile) {
    // Rows of ASCII names and of others, short ones and wrapped ones.
    text source = u"Dim caf\u00e9\nSub S(x)\n  x = 1\nEnd Sub\n";
    for (int k = 0; k < 40; ++k) source += u"total = total + caf\u00e9\n";
    const xref_model model = analyse_program(source, build_keyword_list());
    const analysed_program program{model, {u"p.bas"}};
    EXPECT_EQ(report_bytes(program), utf8(report_text(model, u"\n")) + "\n");
    EXPECT_EQ(report_bytes(program, u"out.txt"), ansi_bytes(report_text(model, u"\r\n")) + "\r\n");
    EXPECT_EQ(report_bytes(program, u"-"), report_bytes(program, u"out.txt")) << "-o - writes what a file gets";
}

TEST(ReportFormat, AWholeProgramListsItsFilesFirst) {
    const expanded_program includes = expand_includes(u"m.bas", u"#include \"l.inc\"\nS\n", [](text_view) {
        return included_file{u"Sub S\nEnd Sub\n", text()};
    });
    const xref_model model = analyse_program(includes.source, build_keyword_list());
    const std::string report = report_bytes(analysed_program{model, includes.files, &includes});
    EXPECT_EQ(report.rfind("Main file: m.bas\nFile 1: l.inc\n\nFunctions:", 0), 0u) << report;
    EXPECT_NE(report.find("\n!      \\ S  Fn     2\nS           Fn     1:1\n"), std::string::npos) << report;
}

TEST(ReportFormat, SurrogatePairsSurviveThePieces) {
    // Thousands of rows of names made of pairs, over several pieces of the writer.
    text source;
    const text pair = text(1, char16_t(0xD83D)) + char16_t(0xDE00);
    for (int k = 0; k < 4000; ++k) {
        text name;
        for (int bit = 0; bit < 13; ++bit) name += (k >> bit & 1) ? pair : text(u"a");
        source += u"Sub " + name + u"\nEnd Sub\n";
    }
    const xref_model model = analyse_program(source, build_keyword_list());
    const analysed_program program{model, {u"p.bas"}};
    const std::string printed = report_bytes(program);
    EXPECT_EQ(printed.find("\xef\xbf\xbd"), std::string::npos) << "no pair became U+FFFD";
    EXPECT_EQ(printed, utf8(report_text(model, u"\n")) + "\n");
    EXPECT_EQ(report_bytes(program, u"r.txt"), ansi_bytes(report_text(model, u"\r\n")) + "\r\n");
}

}  // namespace
}  // namespace zp
