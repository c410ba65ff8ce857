// --format check end to end: the diagnostics of a fixture program, one line
// each as compilers print them, and their count on standard error; their
// severities, Option Explicit and --severity, suppression comments,
// includes, columns counted in characters, and the exit statuses (4 for an
// error or a warning; 1, 2 and 3 before it).

#include <gtest/gtest.h>

#include "command_runner.h"

#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

namespace {

using namespace command_runner;
using nlohmann::json;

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
    EXPECT_EQ(whole.err, "2 errors, 2 warnings, 2 notes\n") << "the missing include is told once, as its diagnostic";
    EXPECT_EQ(whole.exit_code, 3);
}

// The checks that find bugs, on the example of each: the four, nothing else.
TEST_F(check_format, TheBugsOfTheExample) {
    const run_result bugs = check("bugs.bas");
    EXPECT_EQ(bugs.out,
              "bugs.bas:6:7: warning: k, the variable of a For loop in Count, is a global: the loop changes the value the rest of "
              "the program sees [globalLoopVariable]\n"
              "bugs.bas:10:1: warning: Two is called with 3 arguments, but it has 2 parameters [argumentCount]\n"
              "bugs.bas:11:1: error: LIMIT is given a value in the main program, but Const declared it a constant [constAssigned]\n"
              "bugs.bas:12:6: error: nowhere names a label, but no line of the program defines it [missingLabel]\n");
    EXPECT_EQ(bugs.err, "2 errors, 2 warnings, 0 notes\n");
    EXPECT_EQ(bugs.exit_code, 4);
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
    // A warning alone fails the check too.
    const run_result warning = check("--severity undeclared=off --severity duplicateProcedure=off --severity notAProcedure=off main.bas");
    EXPECT_EQ(warning.out, "main.bas:7:9: warning: spare is declared in Report but never used [unusedLocal]\n");
    EXPECT_EQ(warning.exit_code, 4);
    const run_result include_off = check("--severity missingInclude=off --follow-includes main.bas");
    EXPECT_EQ(include_off.out.find("missingInclude"), std::string::npos);
    EXPECT_EQ(include_off.err, "zarnetplus-cli: main.bas:3: could not include nope.inc: No such file or directory\n"
                               "1 error, 2 warnings, 2 notes\n")
        << "without its diagnostic, the missing include is told on standard error";
    EXPECT_EQ(include_off.exit_code, 3);
}

// A file that is no program text gets the note and no flood of diagnostics about its bytes.
TEST_F(check_format, ABinaryFileGivesTheNoteAndNoDiagnostics) {
    // Each line would be a call of an undefined procedure (notAProcedure).
    std::string bytes("\x7f" "ELF\x02\x01\x01\0\0\0\n", 11);
    for (int k = 0; k < 100; ++k) bytes += "junk" + std::to_string(k) + " \x03\x04 more\x05\x06\n";
    const fs::path binary = folder / "tool.bas";
    std::ofstream(binary, std::ios::binary) << bytes;
    const run_result result = check(quoted(binary));
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "zarnetplus-cli: " + binary.string() + " does not look like a program text\n");
    EXPECT_EQ(result.exit_code, 0);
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

// The check lines that a SARIF log holds: each result as "FILE:LINE:COLUMN: LEVEL: MESSAGE [CODE]",
// FILE its artifact's URI (the fixture's names need no decoding).
std::string check_lines_of_sarif(const std::string& log) {
    const json run = json::parse(log)["runs"][0];
    const json& rules = run["tool"]["driver"]["rules"];
    std::string lines;
    for (const json& result : run["results"]) {
        const json& place = result["locations"][0]["physicalLocation"];
        EXPECT_EQ(place["artifactLocation"]["uriBaseId"], "SRCROOT");
        EXPECT_EQ(rules[result["ruleIndex"].get<int>()]["id"], result["ruleId"]);
        lines += place["artifactLocation"]["uri"].get<std::string>() + ":" + std::to_string(place["region"]["startLine"].get<int>()) +
                 ":" + std::to_string(place["region"]["startColumn"].get<int>()) + ": " + result["level"].get<std::string>() +
                 ": " + result["message"]["text"].get<std::string>() + " [" + result["ruleId"].get<std::string>() + "]\n";
    }
    return lines;
}

TEST_F(check_format, SarifHoldsTheSameDiagnosticsAtTheSamePlaces) {
    for (const std::string arguments :
         {"main.bas", "--follow-includes main.bas", "--severity unusedLocal=note main.bas", "clean.bas", "bugs.bas"}) {
        const run_result lines = check(arguments);
        const run_result sarif = shell(std::string("'") + CLI_PROGRAM + "' --format sarif " + arguments, "< /dev/null", fixture);
        EXPECT_EQ(check_lines_of_sarif(sarif.out), lines.out) << arguments;
        EXPECT_EQ(sarif.exit_code, lines.exit_code) << arguments;
        const json run = json::parse(sarif.out)["runs"][0];
        EXPECT_EQ(run["originalUriBaseIds"]["SRCROOT"]["uri"], "file://" + fixture.string() + "/");
    }
    // The second definition of a procedure names the first as its related place.
    const json duplicate = json::parse(shell(std::string("'") + CLI_PROGRAM + "' --format sarif main.bas", "< /dev/null", fixture).out);
    bool related = false;
    for (const json& result : duplicate["runs"][0]["results"])
        if (result["ruleId"] == "duplicateProcedure") {
            EXPECT_EQ(result["relatedLocations"][0]["physicalLocation"]["region"]["startLine"], 6);
            related = true;
        }
    EXPECT_TRUE(related);
    // So do the checks that find bugs: the header called, the Const, the global's declaration.
    std::map<std::string, int> related_lines;
    const json bugs = json::parse(shell(std::string("'") + CLI_PROGRAM + "' --format sarif bugs.bas", "< /dev/null", fixture).out);
    for (const json& result : bugs["runs"][0]["results"])
        if (result.contains("relatedLocations"))
            related_lines[result["ruleId"]] = result["relatedLocations"][0]["physicalLocation"]["region"]["startLine"];
    EXPECT_EQ(related_lines, (std::map<std::string, int>{{"argumentCount", 2}, {"constAssigned", 1}, {"globalLoopVariable", 9}}));
}

TEST_F(check_format, ControlCharactersInNamesForgeNoLineAndDriveNoTerminal) {
    // A line feed in the file's name, an escape sequence in an #INCLUDE text.
    const std::string name = "x.bas\nforged.bas:1:1: error: forged [undeclared]";
    std::ofstream(folder / name, std::ios::binary) << "#Include \"\x1b[2Jgone.inc\"\nSub S\n  q = 1\nEnd Sub\n";
    const std::string shown_name = "x.bas\u240a" + name.substr(6), shown_include = "\u241b[2Jgone.inc";
    const run_result checked = check("--follow-includes '" + name + "'", folder);
    EXPECT_EQ(checked.out, shown_name + ":1:1: error: could not include " + shown_include +
                               ": No such file or directory [missingInclude]\n" + shown_name +
                               ":3:3: note: q is used in S without a declaration [undeclared]\n");
    // The report says the missing include on standard error, made visible alike.
    const run_result reported =
        shell(std::string("'") + CLI_PROGRAM + "' --follow-includes '" + name + "'", "< /dev/null", folder);
    EXPECT_EQ(reported.err, "zarnetplus-cli: " + shown_name + ":1: could not include " + shown_include +
                                ": No such file or directory\n");
    // The messages of a file that cannot be read, and of a usage error.
    EXPECT_EQ(check("'missing\x1b]0;title\a.bas'", folder).err,
              "zarnetplus-cli: could not read missing\u241b]0;title\u2407.bas: No such file or directory\n");
    EXPECT_EQ(check("--include-root 'no\nsuch' '" + name + "'", folder).err.find("no\nsuch"), std::string::npos);
}

}  // namespace
