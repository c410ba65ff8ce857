// The headless command end to end: output, report files, exit codes.

#include <gtest/gtest.h>

#include "command_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// Runs the command-line program as a separate process on files written into the test's folder,
// then checks standard output, standard error, the exit status and the files left behind. Most
// tests go through run(), which builds a shell line and gives it to shell(), so quoting and
// redirection are the shell's. The tests that stop the program in mid-write spawn it directly,
// because they need its process id to signal it. One small program and its expected report rows
// serve several tests: joined() gives the rows the line ends of standard output or of a report
// file.
extern char** environ;

namespace {

using namespace command_runner;

// Binary mode keeps CR LF, zero bytes and Ctrl-Z as given, and old content is cut off. The
// temporary stream closes at the end of the statement, so the bytes are in the file before a
// command is started on it.
void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct cli : command_test {
    // The arguments are pasted into a shell line unchanged, so callers quote paths themselves.
    // Input defaults to /dev/null, where a read ends at once instead of waiting; a test whose
    // arguments bring their own "<" passes an empty redirect.
    run_result run(const std::string& arguments, const std::string& input_redirect = "< /dev/null") {
        return shell(std::string("'") + CLI_PROGRAM + "' " + arguments, input_redirect);
    }
    // Writes the bytes under the test's folder and returns the full path, ready to be quoted. A
    // name with subfolders needs them created first; a second call with the same name replaces the
    // file.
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

// Puts the line end after every row, the last one too: "\n" for what is printed, "\r\n" for what
// -o writes.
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
    // The dash names standard input, and the shell opens the file, so the command gets no path.
    run_result result = run("-", "< '" + (folder / "demo.bas").string() + "'");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, joined("\n"));
}

TEST_F(cli, WritesAReportFileAsSaveDoes) {
    fs::path out = folder / "report.txt";
    // The old content is longer than the new report, so a write over it that did not shorten the
    // file would leave a tail of x.
    write_file(out, std::string(5000, 'x'));
    run_result result = run("-o '" + out.string() + "' '" + source("demo.bas", worked_example).string() + "'");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(read_file(out), joined("\r\n")) << "CR LF between lines and one at the end, old content gone";
}

TEST_F(cli, SourcesAreWindows1252AndZeroBytesAreLeftOut) {
    // The length 18 is given because the literal holds a zero byte, at which a plain C string
    // would end after "Sub Ca". With that byte left out the name reads "Caf" and E9, which is é in
    // Windows-1252.
    fs::path file = source("accents.bas", std::string("Sub Ca\0f\xe9\nEnd Sub\n", 18) + std::string(1000, '\0'));
    run_result printed = run("'" + file.string() + "'");
    EXPECT_EQ(printed.exit_code, 0);
    // Printed output is UTF-8, so E9 comes out as C3 A9; the report file checked below keeps the
    // single byte E9.
    EXPECT_NE(printed.out.find("\nCaf\xc3\xa9  "), std::string::npos) << printed.out;
    EXPECT_EQ(printed.err, "") << "zero bytes do not make a file look binary";
    fs::path out = folder / "r.txt";
    EXPECT_EQ(run("-o '" + out.string() + "' '" + file.string() + "'").exit_code, 0);
    EXPECT_NE(read_file(out).find("\nCaf\xe9  "), std::string::npos);
}

// Older devices pad with Ctrl-Z, often right after the last line's text:
// the padding is left out, so "End CSub" still ends its block, in the main
// file and in an included one, and the file does not look binary.
TEST_F(cli, CtrlZPaddingIsLeftOut) {
    const std::string padding(200, '\x1a');
    // The padding stands directly after "End CSub". Were it taken as part of the word, the block
    // would stay open and swallow "Sub s", and the row for y in s, looked for below, would be
    // missing.
    const fs::path main = source("main.bas", "#include \"a.inc\"\n#include \"b.inc\"\nCSub m\n  00\nEnd CSub" + padding +
                                                 "\nSub s\n  y = 1\nEnd Sub\n" + padding);
    source("a.inc", "CSub cs\r\n  00000001\r\nEnd CSub" + padding);
    source("b.inc", "Sub Later\n  x = 1\nEnd Sub\n");
    for (const std::string options : {"", "--follow-includes "}) {
        const run_result result = run(options + "'" + main.string() + "'");
        EXPECT_EQ(result.exit_code, 0) << options;
        EXPECT_EQ(result.err, "") << options;
        EXPECT_NE(result.out.find("\ns      \\ y  "), std::string::npos) << options << result.out;
    }
    // Later comes from b.inc, included after the padded a.inc, so its row shows that the CSub of
    // a.inc was closed.
    EXPECT_NE(run("--follow-includes '" + main.string() + "'").out.find("\nLater  \\ x  "), std::string::npos);
}

// The report reads the file in its bytes; --follow-includes reads it as a
// text. A file that includes nothing gives the same report both ways (after
// the line that names the main file), with every byte from 80 to FF before
// words, in names, strings and comments.
TEST_F(cli, TheReportOfTheBytesIsTheReportOfTheText) {
    std::string every_high_byte;
    for (int b = 0x80; b < 0x100; ++b) every_high_byte.push_back(static_cast<char>(b));
    // The literal is split after \xff because a hex escape takes all hex digits that follow, and
    // the b of the name is one.
    std::string program = "Sub Caf\xe9\x80(a)\r\n  \xff" "b = a : \xc9t\xe9 = 1\r\nEnd Sub\r\nx = \"" + every_high_byte +
                          "\" : Caf\xe9\x80 1\r\n' " + every_high_byte + "\r\n";
    // One line for each of the 128 high bytes, with the byte before y and again between y and z,
    // so that each is met at the start of a word and inside one.
    for (char high : every_high_byte) program += std::string(1, high) + "y" + std::string(1, high) + "z = 2 ' \n";
    const fs::path file = source("high.bas", program);
    const std::string name = "'" + file.string() + "'";
    const run_result bytes = run(name), text = run("--follow-includes " + name);
    ASSERT_EQ(bytes.exit_code, 0) << bytes.err;
    ASSERT_EQ(text.exit_code, 0) << text.err;
    EXPECT_EQ("Main file: " + file.string() + "\n" + bytes.out, text.out);
    // Byte 80 is the euro sign in Windows-1252, so the name's last two bytes, E9 80, are printed
    // in UTF-8 as C3 A9 E2 82 AC.
    EXPECT_NE(bytes.out.find("\nCaf\xc3\xa9\xe2\x82\xac  "), std::string::npos) << bytes.out;
    EXPECT_EQ(run("-", "< " + name).out, bytes.out) << "standard input";
}

TEST_F(cli, ABinaryLookingFileIsAnalysedWithANote) {
    const std::string name = source("tool.exe", std::string("MZ\x90\0\x03\0\0\0\x04\0\nx = 1\n", 17)).string();
    run_result result = run("'" + name + "'");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.out.find("!      \\ MZ  ***    1\n!      \\ x   ***    2\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "zarnetplus-cli: " + name + " does not look like a program text\n");
}

TEST_F(cli, UnreadableFilesFailWithAMessage) {
    // Two ways to fail: a path that does not exist, and a folder, which exists but cannot be read
    // as a file.
    for (const std::string& name : {(folder / "missing.bas").string(), folder.string()}) {
        run_result result = run("'" + name + "'");
        EXPECT_EQ(result.exit_code, 1) << name;
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(name), std::string::npos) << result.err;
        // One line feed means one message: a failure must not be told twice.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

TEST_F(cli, AReportThatCannotBeWrittenFails) {
    // The folders on the way to the report do not exist, and the command is expected to fail
    // rather than to create them.
    run_result result = run("-o '" + (folder / "no" / "such" / "r.txt").string() + "' '" +
                            source("a.bas", "x = 1\n").string() + "'");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("r.txt"), std::string::npos) << result.err;
}

TEST_F(cli, TheSourceIsNeverReplacedByItsReport) {
    const fs::path victim = source("victim.bas", worked_example);
    fs::create_symlink(victim, folder / "link.txt");
    // The same file is reached by its own path, through a symbolic link, and as redirected
    // standard input. Comparing the two path texts would catch just the first, so the refusal has
    // to rest on which file it is.
    for (const std::string& arguments :
         {"-o '" + victim.string() + "' '" + victim.string() + "'", "-o '" + (folder / "link.txt").string() + "' '" + victim.string() + "'",
          "-o '" + victim.string() + "' - < '" + victim.string() + "'"}) {
        // The redirect is left empty because the third case has its own "<" among the arguments.
        run_result result = run(arguments, "");
        EXPECT_EQ(result.exit_code, 2) << arguments;
        EXPECT_NE(result.err.find("is the file being analysed"), std::string::npos) << result.err;
        EXPECT_EQ(read_file(victim), worked_example) << arguments;
    }
}

TEST_F(cli, AKeywordFileReadIsNeverReplacedByTheOutput) {
    const fs::path program = source("main.bas", "INC x\n");
    const fs::path named = source("kw.txt", "inc\n"), found = source(".zarnetplus-keywords", "inc\n");
    fs::create_symlink(named, folder / "link.txt");
    // The first two cases switch off the search for keyword files, so the refusal comes from the
    // file named by --keywords; the third names none, so it comes from the file found beside the
    // program.
    for (const std::string& arguments :
         {"--keywords " + quoted(named) + " -o " + quoted(named) + " --no-keyword-files " + quoted(program),
          "--keywords " + quoted(named) + " -o " + quoted(folder / "link.txt") + " --no-keyword-files " + quoted(program),
          "--format json -o " + quoted(found) + " " + quoted(program)}) {
        run_result result = run(arguments);
        EXPECT_EQ(result.exit_code, 2) << arguments;
        EXPECT_NE(result.err.find("is a keyword file of the analysis"), std::string::npos) << result.err;
        EXPECT_EQ(read_file(named), "inc\n") << arguments;
        EXPECT_EQ(read_file(found), "inc\n") << arguments;
    }
    // A keyword file that was not read may be written.
    EXPECT_EQ(run("--no-keyword-files -o " + quoted(found) + " " + quoted(program)).exit_code, 0);
}

TEST_F(cli, DashAsOutputIsStandardOutputWithItsBytes) {
    const std::string name = "'" + source("demo.bas", worked_example).string() + "'";
    for (const char* format : {"report", "json", "tags", "check", "dot"}) {
        const run_result dash = run(std::string("--format ") + format + " -o - " + name);
        const run_result plain = run(std::string("--format ") + format + " " + name);
        // The exit status is compared with that of the plain run and not with 0, since a format
        // such as check may give another status for its findings.
        EXPECT_EQ(dash.exit_code, plain.exit_code) << format;
        EXPECT_EQ(dash.out, plain.out) << format;
    }
    // With -o - the rows end in a plain line feed, as printed output does, and not in the CR LF of
    // a report file.
    EXPECT_EQ(run("-o - " + name).out, joined("\n"));
    // A dash taken as a file name would leave a file called "-", either in the test's folder or in
    // the current folder of the test process; both are looked at.
    EXPECT_FALSE(fs::exists(folder / "-"));
    EXPECT_FALSE(fs::exists("-"));
}

// A write that fails half-way (the file-size limit stands in for a full disk)
// leaves the old report as it was and no temporary file.
TEST_F(cli, AFailedWriteKeepsTheOldReport) {
    std::string program;
    // 2000 different names make 2000 rows, enough to take the report past the limit of 8 KiB set
    // further down.
    for (int k = 0; k < 2000; ++k) program += "variable_" + std::to_string(k) + " = " + std::to_string(k) + "\n";
    const fs::path out = folder / "report.txt";
    write_file(out, "old report\r\n");
    run_result result = run("-o '" + out.string() + "' '" + source("big.bas", program).string() + "'");
    ASSERT_EQ(result.exit_code, 0) << "without the limit the report is written";
    ASSERT_GT(read_file(out).size(), 8u * 1024) << "the report is bigger than the limit below";
    // The run without the limit has replaced the old report, so it is put back before the run that
    // must fail.
    write_file(out, "old report\r\n");
    // Going over the limit normally kills the process with SIGXFSZ. The empty trap makes the shell
    // ignore that signal, and an ignored signal stays ignored across exec, so the command sees a
    // failing write instead and can tidy up.
    const std::string command = "trap '' XFSZ; ulimit -f 8; exec '" + std::string(CLI_PROGRAM) + "' -o '" + out.string() +
                                "' '" + (folder / "big.bas").string() + "' 2> '" + (folder / "stderr").string() + "'";
    // bash is named because it counts ulimit -f in units of 1024 bytes, so 8 means 8 KiB; another
    // shell may use 512. The whole command stands in double quotes, hence the single quotes around
    // its paths.
    const int status = std::system(("bash -c \"" + command + "\"").c_str());
    // The status of std::system is a wait status and must be unpacked; -1 stands for a command
    // that did not exit by itself, so death by a signal cannot pass as exit status 1.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_NE(read_file(folder / "stderr").find("report.txt"), std::string::npos);
    EXPECT_EQ(read_file(out), "old report\r\n");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // stdout stays from the first run through shell(), and stderr was written again by the second.
    // Any further name would be a temporary file left behind.
    EXPECT_EQ(names, (std::vector<std::string>{"big.bas", "report.txt", "stderr", "stdout"}));
}

// Runs the command with `arguments` until a file whose name starts with
// `temporary_prefix` appears in `where`, then stops it with `signal_number`.
// False when the command ended before (the file never seen).
bool stop_while_writing(const std::vector<std::string>& arguments, const fs::path& where,
                        const std::string& temporary_prefix, int signal_number) {
    // posix_spawn wants an array of char pointers that ends in a null. The pointers lead into the
    // strings of `arguments`, which therefore must live until the spawn returns.
    std::vector<char*> argv{const_cast<char*>(CLI_PROGRAM)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both outputs go to /dev/null, so a run started here adds no stdout or stderr file to the
    // folder, and the listings compared afterwards do not name them.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    // posix_spawn returns the error number itself, 0 for success, and does not report through
    // errno. The child gets the environment of the test.
    const int spawned = posix_spawn(&child, CLI_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    bool seen = false;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // With WNOHANG, waitpid gives 0 as long as the child runs. Any other result ends the loop, as
    // does the time limit of 30 seconds, so a command that hangs cannot hang the test.
    while (!seen && std::chrono::steady_clock::now() < deadline && ::waitpid(child, &status, WNOHANG) == 0) {
        // The folder may not exist yet, as with a site that the command creates itself. With an
        // error code the iterator is then simply at its end, where the other form would throw.
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(where, ignored))
            seen = seen || entry.path().filename().string().starts_with(temporary_prefix);
        // Half a millisecond between looks: short enough to catch a temporary file that lives
        // briefly, without keeping a processor fully busy.
        if (!seen) ::usleep(500);
    }
    if (!seen) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return false;
    }
    ::kill(child, signal_number);
    ::waitpid(child, &status, 0);
    // A command that catches the signal to remove its temporary files must still die of that
    // signal afterwards; an ordinary exit, whatever its status, does not pass.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << "ends as the signal would";
    return true;
}

// Each of the 100000 lines has three names of its own, such as v7, w7 and x7, so 300000 names go
// into the output and writing it lasts long enough for a temporary file to be seen.
std::string big_program() {
    std::string program;
    for (int k = 0; k < 100000; ++k)
        program += "v" + std::to_string(k) + " = w" + std::to_string(k) + " + x" + std::to_string(k) + "\n";
    return program;
}

// Names without their folder, sorted because directory_iterator promises no order; so a test can
// compare the whole content of a folder with one list.
std::vector<std::string> listing(const fs::path& where) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(where)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(cli, AStopSignalWhileWritingLeavesTheOldReportAndNoTemporary) {
    const fs::path program = source("big.bas", big_program()), out = folder / "rep.txt";
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        write_file(out, "old report\r\n");
        // The prefix ends in a dot, so the old report rep.txt does not match it; only a longer
        // name such as a temporary file's does.
        ASSERT_TRUE(stop_while_writing({"-j", "1", "-o", out.string(), program.string()}, folder, "rep.txt.",
                                       signal_number))
            << "the command ended before its temporary file was seen";
        EXPECT_EQ(read_file(out), "old report\r\n");
        EXPECT_EQ(listing(folder), (std::vector<std::string>{"big.bas", "rep.txt"})) << "signal " << signal_number;
    }
}

TEST_F(cli, TemporariesOfStoppedRunsAreRemovedThoseOfRunningOnesKept) {
    const fs::path program = source("a.bas", worked_example), out = folder / "rep.txt";
    // The name of a temporary file holds the process number of its writer. 99999999 is beyond the
    // numbers Linux gives out, so that writer is gone; the second name has no number at all; the
    // third has that of the test's parent, which is still running.
    const std::string gone = "rep.txt.99999999.Ab12Cd", old_style = "rep.txt.Xy34Zw",
                      running = "rep.txt." + std::to_string(::getppid()) + ".Ef56Gh";
    for (const std::string& name : {gone, old_style, running, std::string("rep.txt.notmine")}) write_file(folder / name, "partial");
    ASSERT_EQ(run("-o '" + out.string() + "' '" + program.string() + "'").exit_code, 0);
    // The two leftovers without a live writer are gone. "rep.txt.notmine" stays, since its ending
    // has not the form of a temporary name, and so does the file whose process runs.
    EXPECT_EQ(listing(folder),
              (std::vector<std::string>{"a.bas", "rep.txt", running, "rep.txt.notmine", "stderr", "stdout"}));
}

TEST_F(cli, AStoppedSiteLeavesNoTemporaryAndTheNextRunTakesTheFolder) {
    const fs::path program = source("big.bas", big_program()), site = folder / "site";
    // The temporary files of a site are made inside the site's folder, so that is where to watch,
    // and the folder itself is created by the command.
    ASSERT_TRUE(stop_while_writing({"--format", "html", "-o", site.string(), program.string()}, site,
                                   ".zarnetplus-tmp-", SIGTERM));
    // Finished pages may remain from the stopped run; just the temporary names are forbidden.
    for (const std::string& name : listing(site)) EXPECT_FALSE(name.starts_with(".zarnetplus-tmp-")) << name;
    // The folder is now partly filled, and the next run must accept it as its own and complete it.
    const run_result again =
        run("--format html -o '" + site.string() + "' '" + source("small.bas", worked_example).string() + "'");
    EXPECT_EQ(again.exit_code, 0) << again.err;
    EXPECT_TRUE(fs::exists(site / "index.html"));
}

// A real full file system: a small tmpfs, filled up.
TEST_F(cli, AFullFileSystemKeepsTheOldReport) {
    // Mounting needs root, so for other users the test is skipped and not failed; the same goes
    // for a place where the mount is refused.
    if (::getuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
    const fs::path full = folder / "full";
    fs::create_directories(full);
    if (std::system(("mount -t tmpfs -o size=64k zp-full '" + full.string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    // The destructor unmounts also when a failed ASSERT leaves the test early, and it runs before
    // the fixture is torn down. The -l option detaches the file system even if something still
    // uses it.
    struct unmount_guard {
        fs::path point;
        ~unmount_guard() {
            // Nothing is left to do when the lazy unmount fails: the test folder goes anyway.
            [[maybe_unused]] const int status = std::system(("umount -l '" + point.string() + "'").c_str());
        }
    } unmount{full};
    // The old report has to be written before the filler takes the rest of the 64 KiB.
    write_file(full / "report.txt", "old report\r\n");
    // dd writes until no space is left and so ends with an error, which is wanted here; "true"
    // gives the line the status 0.
    ASSERT_EQ(std::system(("dd if=/dev/zero of='" + (full / "filler").string() + "' bs=4k 2>/dev/null; true").c_str()), 0);
    std::string program;
    for (int k = 0; k < 2000; ++k) program += "variable_" + std::to_string(k) + " = " + std::to_string(k) + "\n";
    // The source lies in the test's folder, outside the small file system, so the report is the
    // one thing that finds no room.
    run_result result = run("-o '" + (full / "report.txt").string() + "' '" + source("big.bas", program).string() + "'");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("report.txt"), std::string::npos) << result.err;
    EXPECT_EQ(read_file(full / "report.txt"), "old report\r\n");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(full)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"filler", "report.txt"})) << "no temporary file is left";
}

TEST_F(cli, FileNamesThatAreNotUtf8AreKeptAsGiven) {
    // A lone E9 before a dot is not valid UTF-8, yet Linux allows it in a file name.
    const fs::path input = source("caf\xe9.bas", worked_example);
    const fs::path out = folder / "out\xe9.txt";
    run_result result = run("-o '" + out.string() + "' '" + input.string() + "'");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(read_file(out), joined("\r\n"));
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. A file of this name would
    // mean that the path had been decoded and encoded again on its way.
    EXPECT_FALSE(fs::exists(folder / "out\xEF\xBF\xBD.txt"));
    run_result missing = run("'" + (folder / "gone\xe9.bas").string() + "'");
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("gone\xe9.bas"), std::string::npos) << "the message names the file by its own bytes";
}

TEST_F(cli, ByteOrderMarksAreHonoured) {
    const std::string windows_1252 = "Sub Caf\xe9(x)\r\n  Print \"\x80\", x\r\nEnd Sub\r\nCaf\xe9 1\r\n";
    const std::u16string program = u"Sub Caf\u00e9(x)\r\n  Print \"\u20ac\", x\r\nEnd Sub\r\nCaf\u00e9 1\r\n";
    // Each text starts with its byte-order mark, and the loop below adds the same program to all
    // three.
    std::string utf8 = "\xEF\xBB\xBF", utf16le = "\xFF\xFE", utf16be = "\xFE\xFF";
    for (char16_t unit : program) {
        // UTF-8 by size of the unit: é (E9) takes two bytes, C3 A9, and the euro sign (20AC)
        // three, E2 82 AC. The program has no surrogate pairs, so four-byte forms are not needed.
        if (unit < 0x80) utf8 += static_cast<char>(unit);
        else if (unit < 0x800) utf8 += {static_cast<char>(0xC0 | (unit >> 6)), static_cast<char>(0x80 | (unit & 0x3F))};
        else utf8 += {static_cast<char>(0xE0 | (unit >> 12)), static_cast<char>(0x80 | ((unit >> 6) & 0x3F)), static_cast<char>(0x80 | (unit & 0x3F))};
        // The same unit in both byte orders: 20AC becomes AC 20 in little-endian and 20 AC in
        // big-endian.
        utf16le += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        utf16be += {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
    }
    // The file without a mark is read as Windows-1252 and gives the report that the three marked
    // files must match.
    const run_result expected = run("'" + source("ansi.bas", windows_1252).string() + "'");
    ASSERT_EQ(expected.exit_code, 0);
    EXPECT_NE(expected.out.find("Subroutines: 1"), std::string::npos) << expected.out;
    EXPECT_NE(expected.out.find("\nCaf\xc3\xa9  "), std::string::npos) << expected.out;
    for (const std::string& bytes : {utf8, utf16le, utf16be}) {
        const run_result result = run("'" + source("marked.bas", bytes).string() + "'");
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.out, expected.out);
    }
}

TEST_F(cli, UsageErrorsExitWith2) {
    std::string file = "'" + source("a.bas", "x = 1\n").string() + "'";
    // In order: no argument at all, an unknown option, two files for a format that takes one, -o
    // without its value, an empty file name, and an empty output name.
    for (const std::string& arguments :
         {std::string(), "--frobnicate " + file, file + " " + file, file + " -o", std::string("''"), "-o '' " + file}) {
        run_result result = run(arguments);
        EXPECT_EQ(result.exit_code, 2) << arguments;
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err, "");
    }
}

// Every message on standard error is in one style: after the command's name,
// a lower-case start, the file it is about, the reason, and no final stop.
TEST_F(cli, MessagesStartInLowerCaseNameTheFileAndEndWithoutAStop) {
    const fs::path program = source("prog.bas", "#include \"gone.inc\"\nx = 1\n");
    const fs::path binary = source("tool.bas", std::string("MZ\x90\0\x03\0\0\0\x04\0\nx = 1\n", 17));
    const struct {
        std::string arguments, file;
    } cases[] = {
        {quoted(folder / "absent.bas"), "absent.bas"},
        {"--keywords " + quoted(folder / "absent.words") + " " + quoted(program), "absent.words"},
        {"-o " + quoted(folder / "no" / "such" / "r.txt") + " " + quoted(program), "r.txt"},
        {quoted(binary), "tool.bas"},
        {"--follow-includes " + quoted(program), "gone.inc"},
        {"--format tags -R " + quoted(folder / "nowhere"), "nowhere"},
    };
    for (const auto& c : cases) {
        const run_result result = run(c.arguments);
        ASSERT_EQ(result.err.rfind("zarnetplus-cli: ", 0), 0u) << c.arguments << ": " << result.err;
        // 16 is the length of "zarnetplus-cli: ", checked just above. The rest of the first line
        // is the message, without its line feed.
        const std::string message = result.err.substr(16, result.err.find('\n') - 16);
        EXPECT_FALSE(message.empty() || (message[0] >= 'A' && message[0] <= 'Z')) << message;
        EXPECT_NE(message.back(), '.') << message;
        EXPECT_NE(message.find(c.file), std::string::npos) << message;
        // The name must not be the very end of the message, because the reason has to follow it.
        EXPECT_NE(message.find(c.file), message.size() - c.file.size()) << "no reason: " << message;
    }
}

// Options that only some formats take are refused by the others, and the
// message names those that take them.
TEST_F(cli, SeveralFilesAndSeveritiesOnlyWithTheFormatsThatTakeThem) {
    const std::string file = "'" + source("a.bas", "x = 1\n").string() + "'";
    const struct {
        std::string arguments, message;
    } cases[] = {
        {file + " " + file, "several FILEs and -R go with --format tags"},
        {"--format json " + file + " " + file, "several FILEs and -R go with --format tags"},
        {"--format check -R " + quoted(folder), "several FILEs and -R go with --format tags"},
        {"--severity undeclared=off " + file, "--format report lists no diagnostics; --severity goes with --format json or check"},
        {"--format tags --severity undeclared=off " + file, "--format tags lists no diagnostics"},
        {"--format dot --severity undeclared=off " + file, "--format dot lists no diagnostics"},
    };
    for (const auto& c : cases) {
        const run_result result = run(c.arguments);
        EXPECT_EQ(result.exit_code, 2) << c.arguments;
        EXPECT_EQ(result.out, "") << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // The counterpart of the refusals: json does list diagnostics, so it takes --severity.
    EXPECT_EQ(run("--format json --severity undeclared=off " + file).exit_code, 0);
}

TEST_F(cli, KeywordFilesTakeNewerCommandsOutOfTheNames) {
    // The keyword file will lie in game and the program in game/src, so it is found only if the
    // search goes up from the program's folder.
    fs::create_directories(folder / "game" / "src");
    const std::string program = quoted(source("game/src/main.bas", "x = 1\nINC x\nMode 2\nprint MM.Info$(1)\n"));
    const std::string found = (folder / "game" / ".zarnetplus-keywords").string();
    // The first line is a comment. The second gives two entries: inc, which matches INC whatever
    // its case, and mm.*, whose star covers MM.Info$.
    write_file(found, "' newer versions\ninc mm.*\n");
    write_file(folder / "more", "MODE\n");
    const std::string names_seen = "\"names\":[";
    // Cuts the output down to what follows the start of the names list, so that the same word
    // elsewhere in the JSON does not count. Without such a list, substr throws and the test fails.
    const auto names = [&](const run_result& result) { return result.out.substr(result.out.find(names_seen)); };

    run_result discovered = run("--format json " + program);
    EXPECT_EQ(discovered.exit_code, 0) << discovered.err;
    EXPECT_NE(discovered.out.find("\"keyword_files\":[\"" + found + "\"]"), std::string::npos) << discovered.out;
    EXPECT_EQ(names(discovered).find("\"INC\""), std::string::npos);
    EXPECT_EQ(names(discovered).find("MM.Info$"), std::string::npos);
    // Mode is in neither the built-in list nor the file found, so it is still taken for a name,
    // until the next run names the second file.
    EXPECT_NE(names(discovered).find("\"Mode\""), std::string::npos);

    // A file named with --keywords adds to the one found and does not replace it; the found one is
    // listed first.
    run_result both = run("--format json --keywords " + quoted(folder / "more") + " " + program);
    EXPECT_NE(both.out.find("\"keyword_files\":[\"" + found + "\",\"" + (folder / "more").string() + "\"]"),
              std::string::npos);
    EXPECT_EQ(names(both).find("\"Mode\""), std::string::npos);

    // --no-keyword-files drops the file found but not the one named, so INC is a name again while
    // Mode stays a keyword. The value is attached with "=" here, the other accepted form.
    run_result ignored = run("--format json --no-keyword-files --keywords=" + quoted(folder / "more") + " " + program);
    EXPECT_NE(ignored.out.find("\"keyword_files\":[\"" + (folder / "more").string() + "\"]"), std::string::npos);
    EXPECT_NE(names(ignored).find("\"INC\""), std::string::npos);
    EXPECT_EQ(names(ignored).find("\"Mode\""), std::string::npos);

    // Standard input looks from the current folder up.
    run_result piped = shell(std::string("'") + CLI_PROGRAM + "' --format json -", "< " + program, folder / "game" / "src");
    EXPECT_NE(piped.out.find("\"keyword_files\":[\"" + found + "\"]"), std::string::npos) << piped.out;
    EXPECT_EQ(names(piped).find("\"INC\""), std::string::npos);
    // From the folder above game the search does not go down into it, so no keyword file is found.
    run_result elsewhere = shell(std::string("'") + CLI_PROGRAM + "' --format json -", "< " + program, folder);
    EXPECT_NE(elsewhere.out.find("\"keyword_files\":[]"), std::string::npos);
}

TEST_F(cli, TheSiteColoursTheKeywordFilesWordsAsKeywords) {
    const std::string program = quoted(source("main.bas", "x = 1\nINC x\n"));
    write_file(folder / ".zarnetplus-keywords", "inc\n");
    ASSERT_EQ(run("--format html -o " + quoted(folder / "site") + " " + program).exit_code, 0);
    // As a keyword INC has no place among the names on these two pages; the source page still
    // shows it, in a span of the keyword class.
    EXPECT_EQ(read_file(folder / "site" / "index.html").find(">INC<"), std::string::npos);
    EXPECT_EQ(read_file(folder / "site" / "symbols.html").find(">INC<"), std::string::npos);
    EXPECT_NE(read_file(folder / "site" / "source-main.bas.html").find("<span class=\"k\">INC</span>"), std::string::npos);
}

TEST_F(cli, TheShippedKeywordFileKnowsTheCommandsOfNewerVersions) {
    const std::string words =
        "INC MODE FRAMEBUFFER MATH SORT CAT MAP CALL CHOICE FIELD$ FORMAT$ BOUND KEYDOWN CONTROLLER CLASSIC "
        "MM.INFO MM.INFO$ MM.CMDLINE$";
    const std::string program = quoted(source("newer.bas", "x = 1\n" + words + "\n"));
    // Without the keyword file the words are reported as names, which proves that the empty result
    // further down is the file's doing.
    run_result plain = run(program);
    EXPECT_NE(plain.out.find("FRAMEBUFFER"), std::string::npos);
    // The macro is joined to the text around it by the compiler, so it has to be defined as a
    // string literal.
    run_result newer = run("--keywords '" NEWER_VERSIONS_KEYWORDS "' " + program);
    EXPECT_EQ(newer.exit_code, 0) << newer.err;
    EXPECT_EQ(newer.err, "");
    std::istringstream rows(newer.out.substr(newer.out.find("Referred To in line:")));
    std::string header, row, only;
    std::getline(rows, header);
    while (std::getline(rows, row)) only += row + "\n";
    EXPECT_EQ(only, "!      \\ x  ***    1\n");
}

TEST_F(cli, KeywordFileErrorsAndWarnings) {
    const std::string program = quoted(source("main.bas", "INC x\n"));
    // Two files are missing; the message must start with the first one, in the order of the
    // command line.
    run_result missing = run("--keywords " + quoted(folder / "absent") + " --keywords " + quoted(folder / "x") + " " +
                             program);
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.out, "");
    // rfind with position 0 looks at the start of the text alone, so this asks whether the message
    // begins so, leaving the system's reason after the colon open.
    EXPECT_EQ(missing.err.rfind("zarnetplus-cli: could not read " + (folder / "absent").string() + ": ", 0), 0u)
        << missing.err;
    EXPECT_EQ(run("--keywords").exit_code, 2);
    EXPECT_EQ(run("--keywords '' " + program).exit_code, 2);

    // A discovered file that cannot be read: a warning, and the built-in list.
    fs::create_directories(folder / ".zarnetplus-keywords");
    // The search now meets a folder of the right name, which cannot be read as a file. The run
    // goes on with a warning, unlike a file asked for with --keywords, which ends it with exit
    // status 1.
    run_result skipped = run(program);
    EXPECT_EQ(skipped.exit_code, 0);
    EXPECT_NE(skipped.out.find("INC"), std::string::npos);
    EXPECT_EQ(skipped.err.rfind("zarnetplus-cli: could not read the keyword file " + (folder / ".zarnetplus-keywords").string(), 0), 0u)
        << skipped.err;
    fs::remove(folder / ".zarnetplus-keywords");
    // The lone star is dropped with a warning, but inc on the same line still counts, as the
    // missing INC below shows.
    write_file(folder / ".zarnetplus-keywords", "inc *\n");
    run_result star = run(program);
    EXPECT_EQ(star.exit_code, 0);
    EXPECT_EQ(star.out.find("INC"), std::string::npos);
    EXPECT_NE(star.err.find(".zarnetplus-keywords:1: a lone '*' would match every word; it is ignored"), std::string::npos);

    // A file in a folder others may write to is left out, and said so.
    fs::permissions(folder, fs::perms::others_write, fs::perm_options::add);
    run_result shared = run(program);
    // The permission is taken back right after the run, before any check.
    fs::permissions(folder, fs::perms::others_write, fs::perm_options::remove);
    EXPECT_EQ(shared.exit_code, 0);
    EXPECT_NE(shared.out.find("INC"), std::string::npos);
    EXPECT_EQ(shared.err, "zarnetplus-cli: the keyword file " + (folder / ".zarnetplus-keywords").string() +
                              " is not used: its folder may be written by users other than its owner\n");
}

TEST_F(cli, HelpAndVersion) {
    run_result help = run("--help");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("Usage: zarnetplus-cli"), std::string::npos);
    EXPECT_NE(help.out.find("-o OUT"), std::string::npos);
    EXPECT_NE(help.out.find("--keywords KEYFILE"), std::string::npos);
    EXPECT_NE(help.out.find("--no-keyword-files"), std::string::npos);
    run_result version = run("--version");
    EXPECT_EQ(version.exit_code, 0);
    // Just the start is compared, so the test need not change with each version number.
    EXPECT_EQ(version.out.rfind("zarnetplus-cli ", 0), 0u);
}

}  // namespace
