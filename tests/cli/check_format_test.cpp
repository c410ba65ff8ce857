// --format check end to end: the diagnostics of a fixture program, one line
// each as compilers print them, and their count on standard error; their
// severities, Option Explicit and --severity, suppression comments,
// includes, columns counted in characters, and the exit statuses (4 for an
// error or a warning; 1, 2 and 3 before it).

#include <gtest/gtest.h>

#include "command_runner.h"

#include <fstream>

namespace {

using namespace command_runner;

const fs::path fixture = CHECK_FIXTURE;

struct check_format : command_test {
    // The command run in the fixture's folder, so that it names the files as given.
    run_result check(const std::string& arguments, const fs::path& in = fixture) {
        return shell(std::string("'") + CLI_PROGRAM + "' --format check " + arguments, "< /dev/null", in);
    }
    void write(const std::string& name, const std::string& bytes) { std::ofstream(folder / name, std::ios::binary) << bytes; }
};

TEST_F(check_format, EveryCodeOfTheFixtureInSourceOrder) {
    const run_result plain = check("main.bas");
    EXPECT_EQ(plain.out, read_file(fixture / "expected.check"));
    EXPECT_EQ(plain.err, "1 error, 2 warnings, 1 note\n");
    EXPECT_EQ(plain.exit_code, 4);
    // The included file's diagnostics stand where it is included; a missing one is an error, and exit status 3 wins.
    const run_result whole = check("--follow-includes main.bas");
    EXPECT_EQ(whole.out, read_file(fixture / "expected-follow-includes.check"));
    EXPECT_EQ(whole.err, "zarnetplus-cli: main.bas:3: could not include nope.inc: No such file or directory\n"
                         "2 errors, 2 warnings, 2 notes\n");
    EXPECT_EQ(whole.exit_code, 3);
}

TEST_F(check_format, ACleanProgramPrintsNothing) {
    const run_result clean = check("clean.bas");
    EXPECT_EQ(clean.out, "");
    EXPECT_EQ(clean.err, "");
    EXPECT_EQ(clean.exit_code, 0);
    // So is one of newer versions of the dialect, written soundly.
    const run_result newer = check("newer.bas");
    EXPECT_EQ(newer.out, "");
    EXPECT_EQ(newer.err, "");
    EXPECT_EQ(newer.exit_code, 0);
}

TEST_F(check_format, OptionExplicitDecidesHowLoudAnUndeclaredNameIs) {
    // Under Option Explicit one error for the name, whatever its uses; exit status 4.
    write("strict.bas", "Option Explicit\nDim total\nInc total\ncount = 1\ncount = count + 1\n");
    const run_result strict = check("strict.bas", folder);
    EXPECT_EQ(strict.out, "strict.bas:4:1: error: count is used in the main program without a declaration [undeclared]\n");
    EXPECT_EQ(strict.err, "1 error, 0 warnings, 0 notes\n");
    EXPECT_EQ(strict.exit_code, 4);
    // Without it a note: printed, exit status 0.
    write("loose.bas", "Dim total\nInc total\ncount = 1\ncount = count + 1\n");
    const run_result loose = check("loose.bas", folder);
    EXPECT_EQ(loose.out, "loose.bas:3:1: note: count is used in the main program without a declaration [undeclared]\n");
    EXPECT_EQ(loose.err, "0 errors, 0 warnings, 1 note\n");
    EXPECT_EQ(loose.exit_code, 0);
    // --severity sets both.
    EXPECT_EQ(check("--severity undeclared=warning strict.bas", folder).out,
              "strict.bas:4:1: warning: count is used in the main program without a declaration [undeclared]\n");
    EXPECT_EQ(check("--severity undeclared=warning loose.bas", folder).exit_code, 4);
}

TEST_F(check_format, SuppressionCommentsSilenceTheirCodesOnly) {
    write("quiet.bas",
               "Option Explicit\n"
               "a = 1 ' zarnetplus-ignore undeclared\n"
               "' zarnetplus-ignore notAProcedure\n"
               "Nowhere\n"
               "b = 1 ' zarnetplus-ignore notAProcedure\n"
               "Elsewhere ' zarnetplus-ignore\n");
    const run_result quiet = check("quiet.bas", folder);
    EXPECT_EQ(quiet.out, "quiet.bas:5:1: error: b is used in the main program without a declaration [undeclared]\n");
    EXPECT_EQ(quiet.exit_code, 4);
}

TEST_F(check_format, SeveritiesAreChangedOrLeftOut) {
    // Notes alone give exit status 0.
    const run_result notes = check("--severity unusedLocal=note --severity=undeclared=note --severity duplicateProcedure=note "
                                   "--severity notAProcedure=off main.bas");
    EXPECT_EQ(notes.out,
              "main.bas:7:9: note: spare is declared in Report but never used [unusedLocal]\n"
              "main.bas:8:19: note: missing is used in Report without a declaration [undeclared]\n"
              "main.bas:11:5: note: Report is defined a second time; calls go to the first definition [duplicateProcedure]\n"
              // With notAProcedure off, Unknown's word has room for the undeclared name.
              "main.bas:14:12: note: Unknown is used in the main program without a declaration [undeclared]\n");
    EXPECT_EQ(notes.err, "0 errors, 0 warnings, 4 notes\n");
    EXPECT_EQ(notes.exit_code, 0);
    const run_result raised = check("--severity unusedLocal=error --severity undeclared=off --severity duplicateProcedure=off "
                                    "--severity notAProcedure=off main.bas");
    EXPECT_EQ(raised.out, "main.bas:7:9: error: spare is declared in Report but never used [unusedLocal]\n");
    EXPECT_EQ(raised.exit_code, 4);
    const run_result include_off = check("--severity missingInclude=off --follow-includes main.bas");
    EXPECT_EQ(include_off.out.find("missingInclude"), std::string::npos);
    EXPECT_EQ(include_off.exit_code, 3);
}

TEST_F(check_format, UsageAndWriteErrorsWinOverFindings) {
    for (const char* setting : {"unusedLocal", "unusedLocal=", "unusedlocal=off", "unusedLocal=information", "=off"}) {
        const run_result bad = check(std::string("--severity '") + setting + "' main.bas");
        EXPECT_EQ(bad.exit_code, 2) << setting;
        EXPECT_EQ(bad.out, "") << setting;
        EXPECT_NE(bad.err.find("--severity needs CODE=LEVEL"), std::string::npos) << bad.err;
    }
    EXPECT_EQ(check("--severity").exit_code, 2);
    EXPECT_EQ(check("-o " + quoted(folder / "no" / "such" / "folder" / "out.txt") + " main.bas").exit_code, 1);
    EXPECT_EQ(check("nothing-here.bas").exit_code, 1);
    // Into a file, the same lines.
    EXPECT_EQ(check("-o " + quoted(folder / "out.txt") + " main.bas").exit_code, 4);
    EXPECT_EQ(read_file(folder / "out.txt"), read_file(fixture / "expected.check"));
}

TEST_F(check_format, ColumnsCountCharacters) {
    // UTF-8 with its byte-order mark: "é" is one character, "😀" one too (two UTF-16 units).
    std::ofstream(folder / "wide.bas", std::ios::binary)
        << "\xEF\xBB\xBFSub S\n  Print \"\xC3\xA9\xF0\x9F\x98\x80\" : q = 1\nEnd Sub\n";
    const run_result wide = check("wide.bas", folder);
    EXPECT_EQ(wide.out, "wide.bas:2:16: note: q is used in S without a declaration [undeclared]\n");
}

}  // namespace
