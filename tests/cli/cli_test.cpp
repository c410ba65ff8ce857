// The headless command end to end: output, report files, exit codes.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct run_result {
    int exit_code;
    std::string out, err;
};

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct cli : ::testing::Test {
    fs::path folder;

    void SetUp() override {
        folder = fs::temp_directory_path() / ("zp-cli-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    run_result run(const std::string& arguments, const std::string& input_redirect = "< /dev/null") {
        fs::path out = folder / "stdout", err = folder / "stderr";
        std::string command = std::string("'") + CLI_PROGRAM + "' " + arguments + " " + input_redirect + " > '" +
                              out.string() + "' 2> '" + err.string() + "'";
        int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(out), read_file(err)};
    }
    fs::path source(const std::string& name, const std::string& bytes) {
        fs::path path = folder / name;
        write_file(path, bytes);
        return path;
    }
};

const std::string worked_example =
    "Dim total, count\nConst MAXV = 100\n\nSub AddItem(v)\n  Local tmp\n  tmp = v * 2\n  total = total + tmp\n"
    "  count = count + 1\nEnd Sub\n\nFunction Avg()\n  If count > 0 Then Avg = total / count\nEnd Function\n\n"
    "start:\n  AddItem 5\n  Print Avg(), MAXV\n  If count < 3 Then GoTo start\n";

const char* worked_example_report[] = {
    "",
    "Functions:   1",
    "CFunctions:  0",
    "Csubs:       0",
    "Subroutines: 1",
    "Fonts:       0",
    "Total:       2",
    "",
    "Scope  Variable   Type   Referred To in line:",
    " Global\\ count           1 8 12 18",
    " Global\\ MAXV            2 17",
    " Global\\ total           1 7 12",
    "!      \\ AddItem  Fn     16",
    "!      \\ Avg      Fn     17",
    "AddItem           Fn     4",
    "AddItem\\ tmp             5 6 7",
    "AddItem\\ v               4 6",
    "Avg               Fn     11",
};

std::string joined(const std::string& line_end) {
    std::string out;
    for (const char* line : worked_example_report) out += std::string(line) + line_end;
    return out;
}

TEST_F(cli, PrintsTheReportWithLineFeeds) {
    run_result result = run("'" + source("demo.bas", worked_example).string() + "'");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, joined("\n"));
    EXPECT_EQ(result.err, "");
}

TEST_F(cli, ReadsStandardInput) {
    source("demo.bas", worked_example);
    run_result result = run("-", "< '" + (folder / "demo.bas").string() + "'");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, joined("\n"));
}

TEST_F(cli, WritesAReportFileAsSaveDoes) {
    fs::path out = folder / "report.txt";
    write_file(out, std::string(5000, 'x'));
    run_result result = run("-o '" + out.string() + "' '" + source("demo.bas", worked_example).string() + "'");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(read_file(out), joined("\r\n")) << "CR LF between lines and one at the end, old content gone";
}

TEST_F(cli, SourcesAreWindows1252AndTheLastPieceAfterAZeroByteWins) {
    fs::path file = source("accents.bas", std::string("Sub ignored\0Sub Caf\xe9\nEnd Sub\n", 29));
    run_result printed = run("'" + file.string() + "'");
    EXPECT_EQ(printed.exit_code, 0);
    EXPECT_NE(printed.out.find("\nCaf\xc3\xa9  "), std::string::npos) << printed.out;
    EXPECT_EQ(printed.out.find("ignored"), std::string::npos) << printed.out;
    fs::path out = folder / "r.txt";
    EXPECT_EQ(run("-o '" + out.string() + "' '" + file.string() + "'").exit_code, 0);
    EXPECT_NE(read_file(out).find("\nCaf\xe9  "), std::string::npos);
}

TEST_F(cli, ABinaryLookingFileIsAnalysedWithANote) {
    const std::string name = source("tool.exe", std::string("MZ\x90\0\x03\0\0\0\x04\0\nx = 1\n", 17)).string();
    run_result result = run("'" + name + "'");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.out.find("!      \\ x  ***    2\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "zarnetplus-cli: " + name + " does not look like a program text\n");
}

TEST_F(cli, UnreadableFilesFailWithAMessage) {
    for (const std::string& name : {(folder / "missing.bas").string(), folder.string()}) {
        run_result result = run("'" + name + "'");
        EXPECT_EQ(result.exit_code, 1) << name;
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(name), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

TEST_F(cli, AReportThatCannotBeWrittenFails) {
    run_result result = run("-o '" + (folder / "no" / "such" / "r.txt").string() + "' '" +
                            source("a.bas", "x = 1\n").string() + "'");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("r.txt"), std::string::npos) << result.err;
}

TEST_F(cli, UsageErrorsExitWith2) {
    std::string file = "'" + source("a.bas", "x = 1\n").string() + "'";
    for (const std::string& arguments :
         {std::string(), "--frobnicate " + file, file + " " + file, file + " -o", std::string("''"), "-o '' " + file}) {
        run_result result = run(arguments);
        EXPECT_EQ(result.exit_code, 2) << arguments;
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err, "");
    }
}

TEST_F(cli, HelpAndVersion) {
    run_result help = run("--help");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("Usage: zarnetplus-cli"), std::string::npos);
    EXPECT_NE(help.out.find("-o OUT"), std::string::npos);
    run_result version = run("--version");
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out.rfind("zarnetplus-cli ", 0), 0u);
}

}  // namespace
