// The command's formats and whole programs end to end: JSON read back by a
// parser, tags files read by readtags and followed by vim, #INCLUDE files
// nested, missing, cyclic and hostile.

#include <gtest/gtest.h>

#include "tests/support/program_generator.h"
#include "command_runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

using namespace command_runner;
using nlohmann::json;

// Each test writes BASIC sources below its own `folder`, runs the command on them through the
// shell, and compares exit status, standard output and standard error, often to the byte. The
// tests expect status 0 for a full run, 1 when a source cannot be read or the program is too
// large, 2 for wrong usage or an output that would replace a source, and 3 when the run finished
// but left something out. Messages carry full paths, so the expected texts are built from the
// paths that `write` returns.
struct formats : command_test {
    // Runs a program with its arguments (a shell command line) in folder `in`.
    run_result shell_in(const std::string& command, const fs::path& in = "/") { return shell(command, "< /dev/null", in); }
    // The command runs in "/", so sources and outputs must be given as absolute paths; tests about
    // relative names call `shell_in` with a folder instead. The program's path stands in single
    // quotes, while `arguments` is shell text in which the caller quotes each path.
    run_result cli(const std::string& arguments) { return shell_in(std::string("'") + CLI_PROGRAM + "' " + arguments); }

    // `name` may hold subfolders, which are made first. Binary mode keeps CRLF and odd bytes as
    // given, and a file of that name is replaced. The temporary stream is destroyed at the end of
    // its statement, so the bytes are flushed and the file closed before a command can read it.
    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path path = folder / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Where vim stands after `:tag NAME` with this tags file and settings: "FILE:LINE".
    std::string vim_jump(const fs::path& tags, const std::string& name, const std::string& settings = "") {
        const fs::path where = folder / ".vim-position";
        // Without this, a jump that wrote nothing would leave the position of an earlier call to
        // be read as its own. With the file gone, read_file gives an empty string, which matches
        // no expected "FILE:LINE".
        fs::remove(where);
        // The -c commands run in order: set the tags file, jump, write the position, quit. -u NONE
        // and -i NONE keep the user's own vim settings and history out, and -n does without a swap
        // file. `settings` joins the same `set` command, so "tagcase=ignore" applies before the
        // jump. The tags path goes into `set` unescaped and must hold no space or comma.
        const run_result vim = shell_in("vim -es -N -u NONE -i NONE -n -c 'set tags=" + tags.string() + " " + settings + "' -c 'tag " +
                                     name + "' -c \"call writefile([expand('%:p') . ':' . line('.')], '" +
                                     where.string() + "')\" -c 'qa!'");
        EXPECT_EQ(vim.exit_code, 0) << vim.err;
        std::string position = read_file(where);
        // writefile ends the line it writes with LF; callers compare with a bare "FILE:LINE".
        if (!position.empty() && position.back() == '\n') position.pop_back();
        return position;
    }
};

const std::string program =
    "Dim total, count\nConst MAXV = 100\n\nSub AddItem(v)\n  Local tmp\n  tmp = v * 2\n  total = total + tmp\n"
    "  count = count + 1\nEnd Sub\n\nFunction Avg()\n  If count > 0 Then Avg = total / count\nEnd Function\n\n"
    "start:\n  AddItem 5\n  Print Avg(), MAXV\n  If count < 3 Then GoTo start\nloop1:\nGoTo loop1\n";

TEST_F(formats, JsonGoesToStandardOutputOrAFileAlike) {
    const fs::path source = write("prog.bas", program);
    const run_result printed = cli("--format json " + quoted(source));
    ASSERT_EQ(printed.exit_code, 0) << printed.err;
    EXPECT_EQ(printed.err, "");
    const json document = json::parse(printed.out);
    EXPECT_EQ(document["format"], "zarnetplus-xref");
    EXPECT_EQ(document["files"], json::array({source.string()}));
    EXPECT_EQ(document["census"]["total"], 2);
    EXPECT_EQ(document["names"][0], (json{{"scope", "Global"}, {"name", "count"}, {"marker", ""},
                                          {"lines", {1, 8, 12, 18}}, {"line_files", {0, 0, 0, 0}},
                                          {"positions", {{0, 1, 12, 5}, {0, 8, 3, 5}, {0, 8, 11, 5}, {0, 12, 6, 5},
                                                         {0, 12, 35, 5}, {0, 18, 6, 5}}}}));

    const fs::path out = folder / "xref.json";
    // The option is spelled with "=" here and as two words above; both must be accepted and lead
    // to the same bytes.
    EXPECT_EQ(cli("--format=json -o " + quoted(out) + " " + quoted(source)).exit_code, 0);
    EXPECT_EQ(read_file(out), printed.out) << "UTF-8 and LF in a file too";
}

TEST_F(formats, BytesThatAreNoUtf8InNamesStillGiveValidJson) {
    // Windows-1252 bytes, among them the five it leaves undefined, and a quote, backslash and control byte.
    const fs::path source = write("odd.bas", "Sub \x81\x8d\x8f\x90\x9d\xe9\"q\\\x01\x7f(a)\nEnd Sub\n" +
                                                 std::string(1200, 'n') + " = 1\n");
    const run_result printed = cli("--format json " + quoted(source));
    ASSERT_EQ(printed.exit_code, 0);
    json document;
    // The parser throws on malformed UTF-8 and on a raw control character inside a string, so
    // parsing is itself the check. `document` is declared outside because the macro's statement
    // has its own scope.
    ASSERT_NO_THROW(document = json::parse(printed.out)) << printed.out;
    // Each of the five undefined bytes takes two bytes in UTF-8, so substr(10) skips them and the
    // comparison starts at \xe9, which has become \xc3\xa9. The quote, backslash, \x01 and \x7f
    // must come back unchanged once the JSON escapes are undone.
    EXPECT_EQ(document["procedures"][0]["name"].get<std::string>().substr(10), "\xc3\xa9\"q\\\x01\x7f");
    // A name of 1200 characters must come back whole, neither cut nor wrapped.
    EXPECT_EQ(document["names"][0]["name"], std::string(1200, 'n'));
}

TEST_F(formats, TagsTakeReadtagsAndVimToTheirLines) {
    const fs::path source = write("src/prog.bas", program);
    const fs::path tags = folder / "tags";
    // Named relative to the current folder, the file is named relative to the tags file's folder.
    const run_result written =
        shell_in(std::string("'") + CLI_PROGRAM + "' --format tags -o ../tags prog.bas", folder / "src");
    ASSERT_EQ(written.exit_code, 0) << written.err;

    // The kind letters as the program's declarations give them: s for Sub, f for Function, v for a
    // global or a Const, l for a Local or a parameter, L for a label.
    const struct {
        const char* name;
        const char* line;
        const char* kind;
    } cases[] = {{"AddItem", "4", "s"}, {"Avg", "11", "f"}, {"total", "1", "v"}, {"MAXV", "2", "v"},
                 {"tmp", "5", "l"},     {"v", "4", "l"},    {"loop1", "19", "L"}};
    for (const auto& c : cases) {
        const run_result found = shell_in("readtags -t " + quoted(tags) + " -e " + c.name);
        EXPECT_EQ(found.exit_code, 0) << found.err;
        EXPECT_EQ(found.out.rfind(std::string(c.name) + "\tsrc/prog.bas\t" + c.line + ";\"\tkind:" + c.kind, 0), 0u)
            << found.out;
        // vim runs in "/", so "src/prog.bas" leads to the source just because vim resolves it from
        // the folder of the tags file.
        EXPECT_EQ(vim_jump(tags, c.name), source.string() + ":" + c.line) << c.name;
    }
    EXPECT_EQ(shell_in("readtags -t " + quoted(tags) + " start").out, "") << "start is a keyword, no label";
    // Eight tags: the seven names looked up above and `count`. `start` is not among them.
    const run_result listed = shell_in("readtags -t " + quoted(tags) + " -l");
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 8) << listed.out;
}

// The dialect ignores letter case and vim's words end before a type suffix:
// readtags -i and vim find a name in another letter case and without its suffix.
TEST_F(formats, TagsAreFoundInAnyLetterCaseAndWithoutTheTypeSuffix) {
    const fs::path source = write("game.bas", "Dim EVT_MGR_count%\nSub SpawnEnemy\nEnd Sub\nFunction Title$(a)\n"
                                              "  Title$ = \"x\"\nEnd Function\nEVT_MGR_count% = 1\nSpawnEnemy\n");
    const fs::path tags = folder / "tags";
    ASSERT_EQ(shell_in(std::string("'") + CLI_PROGRAM + "' --format tags -o tags game.bas", folder).exit_code, 0);
    // A name with a type suffix has two tags: the bare name with a `suffix` field, and the full
    // name without that field. So "EVT_MGR_count" is expected with suffix:% and "EVT_MGR_count%"
    // with its kind alone. Names without a suffix, such as SpawnEnemy, carry no such field.
    const struct {
        std::string readtags, name, line, fields;
    } cases[] = {
        {"-e EVT_MGR_count", "EVT_MGR_count", "1", "\tkind:v\tsuffix:%"},
        {"-e EVT_MGR_count%", "EVT_MGR_count%", "1", "\tkind:v"},
        {"-i -e evt_mgr_COUNT", "EVT_MGR_count", "1", "\tkind:v\tsuffix:%"},
        {"-i -e spawnenemy", "SpawnEnemy", "2", "\tkind:s"},
        {"-i -e TITLE", "Title", "4", "\tkind:f\tsuffix:$"},
    };
    for (const auto& c : cases) {
        const run_result found = shell_in("readtags -t " + quoted(tags) + " " + c.readtags);
        EXPECT_EQ(found.exit_code, 0) << found.err;
        // The whole output is compared, so a second match would fail too: -i -e TITLE must find
        // "Title" and not list "Title$" beside it.
        EXPECT_EQ(found.out, c.name + "\tgame.bas\t" + c.line + ";\"" + c.fields + "\n") << c.readtags;
    }
    EXPECT_EQ(shell_in("readtags -t " + quoted(tags) + " -e spawnenemy").out, "") << "without -i, letter case counts";
    EXPECT_EQ(vim_jump(tags, "EVT_MGR_count"), source.string() + ":1");
    EXPECT_EQ(vim_jump(tags, "Title"), source.string() + ":4");
    EXPECT_EQ(vim_jump(tags, "spawnenemy", "tagcase=ignore"), source.string() + ":2");
    EXPECT_EQ(vim_jump(tags, "evt_mgr_count", "tagcase=ignore"), source.string() + ":1");
}

// -R: every .bas file of a folder tree in any letter case is a program, each
// read with its includes; an include two programs share gives its tags once.
TEST_F(formats, OneTagsFileForAFolderTreeOrSeveralPrograms) {
    write("proj/games/lib/shared.inc", "Sub Draw(n%)\n  Local k\nEnd Sub\n");
    const fs::path invaders = write("proj/games/invaders.bas", "#include \"lib/shared.inc\"\nDim score\nDraw 1\n");
    const fs::path snake = write("proj/games/sub/SNAKE.BAS", "#include \"../lib/shared.inc\"\nDim lives\nDraw 2\n");
    write("proj/games/notes.txt", "Dim notaprogram\n");
    const fs::path project = folder / "proj", tags = project / "tags";
    const std::string command = std::string("'") + CLI_PROGRAM + "' --format tags -o tags ";
    // -R is given without --follow-includes, yet the includes are read. SNAKE.BAS reaches
    // "../lib/shared.inc" outside its own folder `sub` but inside `games`, and the empty error
    // output below shows that this is accepted without a warning.
    const run_result tree = shell_in(command + "-R games", project);
    ASSERT_EQ(tree.exit_code, 0) << tree.err;
    EXPECT_EQ(tree.err, "");
    const std::string written = read_file(tags);

    std::vector<std::string> names;
    // Collects the text before the first tab of each line, passing over header lines, which begin
    // with "!". The file has to end with LF: without one, find would give npos, and npos + 1 is 0,
    // the start of the text again.
    for (std::size_t start = 0; start < written.size(); start = written.find('\n', start) + 1)
        if (written[start] != '!') names.push_back(written.substr(start, written.find('\t', start) - start));
    // The names are in byte order, capitals before small letters. The parameter n% of Draw gives
    // both "n" and "n%". `notaprogram` must be missing, since notes.txt is not a .bas file.
    EXPECT_EQ(names, (std::vector<std::string>{"Draw", "k", "lives", "n", "n%", "score"}))
        << "the shared include once, the text file none\n" << written;
    const struct {
        std::string name, file, line;
    } cases[] = {{"Draw", "games/lib/shared.inc", "1"}, {"lives", "games/sub/SNAKE.BAS", "2"}, {"score", "games/invaders.bas", "2"}};
    for (const auto& c : cases) {
        EXPECT_EQ(shell_in("readtags -t " + quoted(tags) + " -e " + c.name).out.rfind(c.name + "\t" + c.file + "\t" + c.line + ";\"", 0), 0u)
            << c.name;
        EXPECT_EQ(vim_jump(tags, c.name), (project / c.file).string() + ":" + c.line) << c.name;
    }

    // The same programs named one by one (from another folder) give the same tags file.
    fs::remove(tags);
    // Named one by one, SNAKE.BAS would have just its own folder `sub` to include from, so
    // --include-root . admits ../lib/shared.inc. Paths in the tags are relative to the tags file,
    // not to the current folder, which is why a run from `games` can give identical bytes.
    const run_result named = shell_in(std::string("'") + CLI_PROGRAM + "' --format tags --include-root . -o ../tags invaders.bas sub/SNAKE.BAS", project / "games");
    EXPECT_EQ(named.exit_code, 0) << named.err;
    EXPECT_EQ(read_file(tags), written);
    // The checks below ask whether a tags file exists, so the one from the last run has to go
    // first.
    fs::remove(tags);

    // A folder or program that cannot be read writes nothing; nor is a program replaced by the tags.
    const struct {
        std::string arguments, message;
    } unreadable[] = {{"-R nowhere", "cannot read the folder nowhere: "},
                      {"games/invaders.bas games/missing.bas", "games/missing.bas"}};
    // In the second case one program can be read and the other cannot; even then no tags file
    // holding just the first may appear.
    for (const auto& c : unreadable) {
        const run_result failed = shell_in(command + c.arguments, project);
        EXPECT_EQ(failed.exit_code, 1) << c.arguments;
        EXPECT_NE(failed.err.find(c.message), std::string::npos) << failed.err;
        EXPECT_FALSE(fs::exists(tags)) << c.arguments;
    }
    // The output path is a program that the command line does not name: the folder search finds
    // it. The refusal has to come before the file is opened for writing, or its text would already
    // be lost, so the source is read back afterwards.
    const run_result over = shell_in(std::string("'") + CLI_PROGRAM + "' --format tags -o " + quoted(snake) + " -R games", project);
    EXPECT_EQ(over.exit_code, 2);
    EXPECT_EQ(read_file(snake), "#include \"../lib/shared.inc\"\nDim lives\nDraw 2\n");
    EXPECT_EQ(read_file(invaders).substr(0, 8), "#include");
}

TEST_F(formats, TagsOfAFileWhoseNameATagsFileCannotHoldAreLeftOutAndSaid) {
    write("prog/lib.inc", "Sub Library\nEnd Sub\n");
    // The message shows a line break as its control picture.
    for (const auto& [name, shown] : {std::pair<std::string, std::string>{"tab\there.bas", "tab\there.bas"},
                                      {"line\nbreak.bas", "line\u240abreak.bas"}}) {
        const fs::path main = write("prog/" + name, "#include \"lib.inc\"\nDim shared\nLibrary\n");
        const fs::path tags = folder / "prog" / "tags";
        // The single quotes that `quoted` adds carry the tab and the line break through the shell;
        // unquoted, the line break would end the command there.
        const run_result result = cli("--follow-includes --format tags -o " + quoted(tags) + " " + quoted(main));
        EXPECT_EQ(result.exit_code, 3);
        // Status 3 says that the tags file was written but is incomplete. The count is 1 because
        // `shared` is the one name the main file declares; Library belongs to lib.inc, whose path
        // can be written.
        EXPECT_EQ(result.err, "zarnetplus-cli: a tags file cannot name " + (folder / "prog" / shown).string() +
                                  " (a tab or a line break in the name): tags left out: 1\n");
        // The main file is given by its absolute path, so the include's tag has an absolute path
        // too, though the tags file stands in the same folder.
        EXPECT_NE(read_file(tags).find("Library\t" + (folder / "prog/lib.inc").string() + "\t1;\""), std::string::npos)
            << read_file(tags);
        EXPECT_EQ(read_file(tags).find("shared"), std::string::npos);
    }
}

TEST_F(formats, UnknownFormatsAreUsageErrorsAndHelpNamesTheFormats) {
    const fs::path source = write("a.bas", "x = 1\n");
    // Three ways to go wrong: an unknown format, --format with nothing after it, and --format as
    // the last word behind a source. The middle item is made a std::string explicitly because a
    // braced list in a range-for needs items of one type.
    for (const std::string& arguments :
         {"--format pdf " + quoted(source), std::string("--format"), quoted(source) + " --format"}) {
        const run_result result = cli(arguments);
        EXPECT_EQ(result.exit_code, 2) << arguments;
        EXPECT_NE(result.err.find("report|json|tags"), std::string::npos) << result.err;
    }
    const run_result help = cli("--help");
    for (const char* text : {"--format json", "--format tags", "--follow-includes", "F:N", "3 when"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
}

TEST_F(formats, WholeProgramsReadNestedIncludesAndTheDrivePrefix) {
    // The directive is written in capitals here and in small letters, indented and with CRLF in
    // util.inc; both must be followed. "A:/top.inc" stands for the main file's folder, so it names
    // prog/top.inc and not a file beside util.inc.
    const fs::path main = write("prog/main.bas", "Dim shared\n#INCLUDE \"lib/util.inc\"\nUtil shared\nTop 1\n");
    write("prog/lib/util.inc", "Sub Util(a)\r\n  #include \"A:/top.inc\"\r\n  a = shared\r\nEnd Sub\r\n");
    // The text is joined before it is analysed, so procedures cross file borders. This file's End
    // Sub closes Util, which util.inc opened, and the End Sub that ends util.inc closes Top. `t`
    // is therefore a local of Util, and "a = shared" belongs to Top.
    write("prog/top.inc", "  Local t\n  t = 1\nEnd Sub\nSub Top(n)\n");  // no LF after the last line

    const run_result report = cli("--follow-includes " + quoted(main));
    EXPECT_EQ(report.exit_code, 0) << report.err;
    EXPECT_EQ(report.err, "");
    const std::string files = "Main file: " + main.string() + "\nFile 1: " + (folder / "prog/lib/util.inc").string() +
                              "\nFile 2: " + (folder / "prog/top.inc").string() + "\n\nFunctions:";
    EXPECT_EQ(report.out.rfind(files, 0), 0u) << report.out;
    EXPECT_NE(report.out.find("Subroutines: 2\n"), std::string::npos) << report.out;
    EXPECT_NE(report.out.find(" Global\\ shared         1 1:3 3\n"), std::string::npos) << report.out;
    EXPECT_NE(report.out.find("Util   \\ t              2:1 2:2\n"), std::string::npos) << report.out;
    EXPECT_NE(report.out.find("Top              Fn     2:4\n"), std::string::npos) << report.out;

    const json document = json::parse(cli("--follow-includes --format json " + quoted(main)).out);
    EXPECT_EQ(document["files"].size(), 3u);
    // Three files of four lines make 12, less the two directives that were replaced by the text
    // they name.
    EXPECT_EQ(document["line_count"], 10);

    const fs::path tags = folder / "prog" / "tags";
    ASSERT_EQ(cli("--follow-includes --format tags -o " + quoted(tags) + " " + quoted(main)).exit_code, 0);
    EXPECT_EQ(vim_jump(tags, "Util"), (folder / "prog/lib/util.inc").string() + ":1");
    EXPECT_EQ(vim_jump(tags, "t"), (folder / "prog/top.inc").string() + ":1");
    EXPECT_EQ(vim_jump(tags, "shared"), main.string() + ":1");

    const run_result alone = cli(quoted(main));
    EXPECT_EQ(alone.exit_code, 0);
    // The output begins directly with the functions: without --follow-includes there is no list of
    // files ahead of them.
    EXPECT_EQ(alone.out.rfind("\nFunctions:", 0), 0u) << "without the option the directives stay lines";
}

TEST_F(formats, IncludesThatCannotBeFollowedAreWarningsAndTheRestIsAnalysed) {
    write("p/cycle_a.inc", "#include \"cycle_b.inc\"\nSub InA\nEnd Sub\n");
    write("p/cycle_b.inc", "#include \"cycle_a.inc\"\n");
    fs::create_directories(folder / "p" / "folder.inc");
    // A FIFO without a writer: an ordinary open for reading would wait for one until `timeout`
    // ended the command with status 124, not the 3 expected below.
    ASSERT_EQ(::mkfifo((folder / "p" / "fifo.inc").c_str(), 0600), 0);
    // One failure per directive, in order: a missing file, a cycle, the main file itself, a
    // folder, a FIFO, and a repeat in another letter case. The second directive does bring in
    // cycle_a.inc; its warning comes from inside, where cycle_b.inc names cycle_a.inc again. That
    // is why the second message names cycle_b.inc and not main.bas.
    const fs::path main = write("p/main.bas",
                                "#include \"missing.inc\"\n#include \"cycle_a.inc\"\n#include \"main.bas\"\n"
                                "#include \"folder.inc\"\n#include \"fifo.inc\"\n#include \"Cycle_B.INC\"\n"
                                "Sub Last\nEnd Sub\n");
    const std::string p = (folder / "p").string() + "/";

    const run_result result = cli("--follow-includes " + quoted(main));
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_NE(result.out.find("Subroutines: 2\n"), std::string::npos) << "InA and Last: " << result.out;
    std::vector<std::string> messages;
    std::istringstream lines(result.err);
    for (std::string line; std::getline(lines, line);) messages.push_back(line);
    // Asserted rather than expected, because the indexing below needs all six messages to be
    // there.
    ASSERT_EQ(messages.size(), 6u) << result.err;
    EXPECT_EQ(messages[0], "zarnetplus-cli: " + main.string() + ":1: could not include " + p +
                               "missing.inc: No such file or directory");
    EXPECT_EQ(messages[1], "zarnetplus-cli: " + p + "cycle_b.inc:1: " + p +
                               "cycle_a.inc is already being included (an include cycle); not included again");
    EXPECT_EQ(messages[2], "zarnetplus-cli: " + main.string() + ":3: " + main.string() +
                               " is already being included (an include cycle); not included again");
    EXPECT_EQ(messages[3], "zarnetplus-cli: " + main.string() + ":4: could not include " + p +
                               "folder.inc: Is a directory");
    EXPECT_EQ(messages[4], "zarnetplus-cli: " + main.string() + ":5: could not include " + p +
                               "fifo.inc: not a regular file");
    EXPECT_EQ(messages[5], "zarnetplus-cli: " + main.string() + ":6: " + p +
                               "Cycle_B.INC was included already at " + p + "cycle_a.inc:1; not included again "
                               "(its procedures would be defined twice)")
        << "another spelling of a file read already";

    const run_result json_result = cli("--follow-includes --format json " + quoted(main));
    EXPECT_EQ(json_result.exit_code, 3);
    EXPECT_EQ(json::parse(json_result.out)["problems"].size(), 6u);
}

TEST_F(formats, AFileIncludedAgainIsAWarningNotASecondCopy) {
    write("lib.inc", "Sub Shared(a)\n  a = a + 1\nEnd Sub\n");
    std::string main;
    for (int k = 0; k < 10000; ++k) main += "#include \"lib.inc\"\n";
    const fs::path source = write("main.bas", main + "Shared 1\n");
    const run_result result = cli("--follow-includes " + quoted(source));
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_NE(result.out.find("Subroutines: 1\n"), std::string::npos);
    EXPECT_NE(result.out.find("Shared  Fn     10001\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("File 2:"), std::string::npos) << "one file, listed once";
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 9999);
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
              "zarnetplus-cli: " + source.string() + ":2: " + (folder / "lib.inc").string() + " was included already at " +
                  source.string() + ":1; not included again (its procedures would be defined twice)");
}

TEST_F(formats, AnIncludeBombEndsAtOnceWithAWarningPerRepeat) {
    // Each file includes the next twice; expanded each time that is 2^29 copies of the last.
    for (int k = 1; k < 30; ++k) {
        const std::string next = "#include \"f" + std::to_string(k + 1) + ".inc\"\n";
        write("f" + std::to_string(k) + ".inc", next + "Sub S" + std::to_string(k) + "\nEnd Sub\n" + next);
    }
    // The last file includes nothing, which ends the chain.
    write("f30.inc", "Sub Last\nEnd Sub\n");
    const fs::path main = write("main.bas", "#include \"f1.inc\"\n");
    const run_result result = cli("--follow-includes --format json " + quoted(main));
    EXPECT_EQ(result.exit_code, 3);
    const json document = json::parse(result.out);
    // main.bas and f1 to f30.
    EXPECT_EQ(document["files"].size(), 31u);
    // f1 to f29 each give their Sub, their End Sub and the second directive, f30 gives two lines,
    // and the directive in main.bas is replaced: 29 * 3 + 2 = 89. The 29 directives that stay are
    // also the 29 problems below.
    EXPECT_EQ(document["line_count"], 2 * 29 + 2 + 29) << "each file's lines once, every second directive kept";
    EXPECT_EQ(document["problems"].size(), 29u);
}

TEST_F(formats, IncludesComeOnlyFromTheIncludeRoots) {
    write("secret/key.inc", "Sub Secret\nEnd Sub\n");
    write("shared/lib.inc", "Sub Library\nEnd Sub\n");
    // Four ways out of `prog`: a path with "..", an absolute path, a symbolic link whose own place
    // is inside but whose target is not, and a sibling folder. So the place a link leads to has to
    // count, not just the spelling.
    const fs::path main =
        write("prog/main.bas", "#include \"../secret/key.inc\"\n#include \"/etc/passwd\"\n#include \"link.inc\"\n"
                               "#include \"../shared/lib.inc\"\nroot:\nGoTo root\n");
    fs::create_symlink(folder / "secret" / "key.inc", folder / "prog" / "link.inc");
    const std::string outside = ": outside the program's folder";
    run_result result = cli("--follow-includes --format json " + quoted(main));
    EXPECT_EQ(result.exit_code, 3);
    // The refusal of the link names the link's path, not the file it leads to.
    EXPECT_EQ(result.err, "zarnetplus-cli: " + main.string() + ":1: could not include " +
                              (folder / "secret/key.inc").string() + outside + "\nzarnetplus-cli: " + main.string() +
                              ":2: could not include /etc/passwd" + outside + "\nzarnetplus-cli: " + main.string() +
                              ":3: could not include " + (folder / "prog/link.inc").string() + outside +
                              "\nzarnetplus-cli: " + main.string() + ":4: could not include " +
                              (folder / "shared/lib.inc").string() + outside + "\n");
    EXPECT_EQ(json::parse(result.out)["files"].size(), 1u);

    // Another root lets in what lies inside it, and nothing else.
    result = cli("--follow-includes --include-root " + quoted(folder / "shared") + " --format json " + quoted(main));
    // Still 3: the new root admits lib.inc, while the other three directives are refused as
    // before.
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_EQ(json::parse(result.out)["files"].size(), 2u);
    EXPECT_EQ(result.err.find("shared/lib.inc"), std::string::npos) << result.err;

    const fs::path site = folder / "site";
    result = cli("--format html --follow-includes -o " + quoted(site) + " " + quoted(main));
    EXPECT_EQ(result.exit_code, 3);
    for (const auto& page : fs::directory_iterator(site)) {
        const std::string bytes = read_file(page.path());
        // main.bas has a label `root:` of its own that may rightly appear in the pages, so the
        // search is for the longer text of a passwd entry.
        EXPECT_EQ(bytes.find("root:x:0:0"), std::string::npos) << page.path();
        // The capital matters: "secret" is in the directive that main.bas shows, while "Secret" is
        // the name of the Sub inside the refused file.
        EXPECT_EQ(bytes.find("Secret"), std::string::npos) << page.path();
    }

    EXPECT_EQ(cli("--include-root " + quoted(folder / "shared") + " " + quoted(main)).exit_code, 2)
        << "--include-root goes with --follow-includes";
    EXPECT_EQ(cli("--follow-includes --include-root " + quoted(folder / "none") + " " + quoted(main)).exit_code, 2);
    result = cli("--follow-includes --include-root " + quoted(folder / "shared/lib.inc") + " " + quoted(main));
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(result.err.find("shared/lib.inc': a file, not a folder"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

// The devices' file system ignores letter case, and programs rely on it.
TEST_F(formats, NamesAreFoundIgnoringLetterCaseAndNoted) {
    write("prog/Lib/xd_sounds.inc", "Sub Beep\nEnd Sub\n");
    write("prog/TWO.inc", "a = 1\n");
    write("prog/Two.inc", "b = 2\n");
    // The first directive differs in letter case from one file on disk and is followed with a
    // note. The second matches TWO.inc and Two.inc equally and neither exactly, so none is chosen
    // and it becomes an error.
    const fs::path main = write("prog/main.bas", "#include \"lib/XD_Sounds.inc\"\n#include \"two.inc\"\nBeep\n");
    const std::string prog = (folder / "prog").string() + "/";
    const std::string note = "\"lib/XD_Sounds.inc\" found as " + prog + "Lib/xd_sounds.inc (letter case differs)";
    const std::string twice = "could not include " + prog + "two.inc: the name matches several files when letter case is ignored: " +
                              prog + "TWO.inc, " + prog + "Two.inc";

    const run_result report = cli("--follow-includes " + quoted(main));
    EXPECT_EQ(report.exit_code, 3);
    EXPECT_EQ(report.out.rfind("Main file: " + main.string() + "\nFile 1: " + prog + "Lib/xd_sounds.inc\n\n", 0), 0u) << report.out;
    EXPECT_NE(report.out.find("\nBeep           Fn     1:1\n"), std::string::npos) << report.out;
    EXPECT_EQ(report.err, "zarnetplus-cli: " + main.string() + ":2: " + twice + "\nzarnetplus-cli: " + main.string() +
                              ":1: note: " + note + "\n");

    const run_result check = cli("--follow-includes --format check " + quoted(main));
    EXPECT_EQ(check.exit_code, 3);
    EXPECT_EQ(check.out, main.string() + ":1:1: note: " + note + " [includeCase]\n" + main.string() + ":2:1: error: " + twice +
                             " [missingInclude]\n");
    EXPECT_EQ(check.err, "1 error, 0 warnings, 1 note\n") << "the check output carries the note";

    const json document = json::parse(cli("--follow-includes --format json " + quoted(main)).out);
    const json& first = document["diagnostics"][0];
    EXPECT_EQ(first["code"], "includeCase");
    EXPECT_EQ(first["severity"], "note");
    EXPECT_EQ(first["file"], 0);
    EXPECT_EQ(first["line"], 1);
    // The whole directive is marked: 8 characters for #include, a space, and 19 for the quoted
    // path, 28 together.
    EXPECT_EQ(first["length"], 28);
    // Turning the code off has to remove the note itself from the check output, not merely change
    // its severity.
    EXPECT_EQ(cli("--follow-includes --format check --severity includeCase=off " + quoted(main)).out.find("includeCase"),
              std::string::npos);

    // The site marks the note on the directive's own line.
    const fs::path site = folder / "site";
    const run_result pages = cli("--format html --follow-includes -o " + quoted(site) + " " + quoted(main));
    EXPECT_EQ(pages.exit_code, 3);
    EXPECT_EQ(pages.err.find("note"), std::string::npos) << pages.err;
    const std::string main_page = read_file(site / "source-main.bas.html");
    const std::size_t line_one = main_page.find("lib/XD_Sounds.inc"), marked = main_page.find("letter case differs");
    ASSERT_NE(marked, std::string::npos) << main_page.substr(0, 3000);
    EXPECT_LT(line_one, marked);
    EXPECT_LT(marked, main_page.find("two.inc")) << "before line 2";
}

// A program copied from a card names the card's root "A:/", a folder above its own.
TEST_F(formats, TheDriveRootIsWhatADrivePrefixStandsFor) {
    write("card/General/gen.inc", "Sub Gen\nEnd Sub\n");
    write("card/prog/General/gen.inc", "Sub Beside\nEnd Sub\n");
    // Two spellings of one file: another drive letter in small case, and backslashes for slashes.
    // With the drive root set, both must lead to card/General/gen.inc, so the second is reported
    // as a repeat.
    const fs::path main = write("card/prog/main.bas", "#include \"A:/General/gen.inc\"\n#include \"b:\\General\\gen.inc\"\nGen\n");
    const fs::path card_folder = folder / "card";
    const std::string card = card_folder.string();

    // Without --drive-root both prefixes mean the folder `prog`, which has a General/gen.inc of
    // its own with another Sub. The file listed therefore shows which root was used.
    run_result result = cli("--follow-includes " + quoted(main));
    EXPECT_EQ(result.exit_code, 3) << "by default the main file's folder, as before";
    EXPECT_NE(result.out.find("File 1: " + card + "/prog/General/gen.inc\n"), std::string::npos) << result.out;

    // `card` lies above the program's folder and no --include-root is given, so the drive root has
    // to admit the file by itself.
    result = cli("--follow-includes --drive-root " + quoted(card_folder) + " " + quoted(main));
    EXPECT_EQ(result.exit_code, 3) << result.err;
    EXPECT_NE(result.out.find("File 1: " + card + "/General/gen.inc\n"), std::string::npos) << "the drive root is an include root";
    EXPECT_EQ(result.out.find("File 2:"), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "zarnetplus-cli: " + main.string() + ":2: " + card + "/General/gen.inc was included already at " +
                              main.string() + ":1; not included again (its procedures would be defined twice)\n");

    // The option given twice, without --follow-includes, with a file for a folder, and with a
    // folder that does not exist. Each is a usage error that must print nothing on standard
    // output.
    for (const std::string& wrong : {"--drive-root " + quoted(card_folder) + " --drive-root " + quoted(card_folder) + " --follow-includes",
                                     "--drive-root " + quoted(card_folder), "--follow-includes --drive-root " + quoted(main),
                                     "--follow-includes --drive-root " + quoted(folder / "none")}) {
        result = cli(wrong + " " + quoted(main));
        EXPECT_EQ(result.exit_code, 2) << wrong;
        EXPECT_EQ(result.out, "") << wrong;
    }
}

// Files are told apart by what they are, not by the spelling of their path:
// each file is read once, through a linked folder, a second spelling or a hard link.
TEST_F(formats, EachFileIsReadOnceWhateverPathLeadsToIt) {
    // The link leads to the folder it stands in, so "d/f2.inc" and "f2.inc" are one file under two
    // paths.
    fs::create_directory_symlink(".", folder / "d");
    // Each file includes the next twice, through the link and beside it: 2^40 copies by path.
    for (int k = 1; k < 40; ++k) {
        const std::string next = "f" + std::to_string(k + 1) + ".inc\"\n";
        write("f" + std::to_string(k) + ".inc", "#include \"d/" + next + "#include \"" + next + "Sub S" + std::to_string(k) + "\nEnd Sub\n");
    }
    write("f40.inc", "Sub Last\nEnd Sub\n");
    fs::create_hard_link(folder / "f1.inc", folder / "hard.inc");
    // The first directive reads the chain. The second names the same file through a hard link,
    // which resolving paths cannot reveal, and the third goes through the link `d` in another
    // letter case.
    const fs::path main = write("main.bas", "#include \"f1.inc\"\n#include \"hard.inc\"\n#include \"D/F1.INC\"\n");

    const run_result result = cli("--follow-includes --format json " + quoted(main));
    EXPECT_EQ(result.exit_code, 3);
    const json document = json::parse(result.out);
    EXPECT_EQ(document["files"].size(), 41u);
    // f1 to f39 keep one directive and two Sub lines each, f40 has two lines, and main.bas keeps
    // its last two directives: 117 + 2 + 2 = 121. The 39 + 2 directives kept are the 41 problems.
    EXPECT_EQ(document["line_count"], 39 * 3 + 2 + 2) << "each file's lines once, every second directive kept";
    // Asserted because indexing a const json array past its end is undefined, and element 40 is
    // read below.
    ASSERT_EQ(document["problems"].size(), 41u);
    for (const json& problem : document["problems"])
        EXPECT_NE(problem["message"].get<std::string>().find("was included already"), std::string::npos) << problem;
    EXPECT_EQ(document["problems"][40]["message"], main.string() + ":3: " + (folder / "D/F1.INC").string() +
                                                         " was included already at " + main.string() +
                                                         ":1; not included again (its procedures would be defined twice)");
}

TEST_F(formats, AWholeProgramPastTheBoundIsNotAnalysed) {
    write("lib.inc", "Sub Lib\nEnd Sub\n");
    write("big.inc", "");
    // The size is 268435457, one past the limit, so this file is too large whatever else the
    // program holds.
    fs::resize_file(folder / "big.inc", (std::uintmax_t(1) << 28) + 1);  // sparse: nothing is read
    const fs::path main = write("main.bas", "#include \"lib.inc\"\n#include \"big.inc\"\n");
    const std::string message = "zarnetplus-cli: " + main.string() + ":2: the whole program would pass the 268435456 "
                                "characters a program may have with " + (folder / "big.inc").string() + "; it is not analysed\n";
    // lib.inc has been included before the limit is met, yet no format may print a partial result:
    // standard output stays empty and the status is 1, not the 3 of a skipped include.
    for (const std::string format : {"report", "json", "check"}) {
        const run_result result = cli("--follow-includes --format " + format + " " + quoted(main));
        EXPECT_EQ(result.exit_code, 1) << format;
        EXPECT_EQ(result.out, "") << format;
        EXPECT_EQ(result.err, message) << format;
    }
    const run_result site = cli("--format html --follow-includes -o " + quoted(folder / "site") + " " + quoted(main));
    EXPECT_EQ(site.exit_code, 1);
    EXPECT_EQ(site.err, message);
    // The refusal must come before the site's folder is made.
    EXPECT_FALSE(fs::exists(folder / "site"));
    EXPECT_EQ(cli(quoted(main)).exit_code, 0) << "the file alone is small";
}

TEST_F(formats, AFifoWithAWriterIsNoIncludeAndNothingWaitsForIt) {
    ASSERT_EQ(::mkfifo((folder / "fifo.inc").c_str(), 0600), 0);
    // With a writer present, a read of the FIFO waits for data instead of reporting its end at
    // once, so opening it without blocking is not enough. On Linux O_RDWR opens a FIFO without
    // waiting for another process and counts as that writer. The descriptor has to stay open until
    // the command has finished.
    const int writer = ::open((folder / "fifo.inc").c_str(), O_RDWR | O_NONBLOCK);  // never writes, never closes
    ASSERT_GE(writer, 0);
    const fs::path main = write("main.bas", "#include \"fifo.inc\"\nx = 1\n");
    const run_result result = cli("--follow-includes " + quoted(main));
    ::close(writer);
    // A command that had waited would be ended by `timeout` and give 124 here.
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_EQ(result.err, "zarnetplus-cli: " + main.string() + ":1: could not include " + (folder / "fifo.inc").string() +
                              ": not a regular file\n");
}

TEST_F(formats, NoOutputReplacesAnIncludedFile) {
    const fs::path include = write("inc.bas", "Sub Kept\nEnd Sub\n");
    const fs::path main = write("main.bas", "#include \"inc.bas\"\nKept\n");
    // inc.bas is known as a source just through the directive in main.bas, so the output path can
    // be judged only after the includes are followed. Each format is tried, and the file is read
    // back to show that it was not emptied before the refusal.
    for (const char* format : {"report", "json", "tags", "dot"}) {
        const run_result result =
            cli(std::string("--format ") + format + " --follow-includes -o " + quoted(include) + " " + quoted(main));
        EXPECT_EQ(result.exit_code, 2) << format;
        EXPECT_EQ(result.err, "zarnetplus-cli: OUT '" + include.string() +
                                  "' is the file being analysed; it would be overwritten\nTry 'zarnetplus-cli --help' "
                                  "for more information.\n")
            << format;
        EXPECT_EQ(read_file(include), "Sub Kept\nEnd Sub\n") << format;
    }
}

// Every format gives the same bytes whatever the thread count, on programs big
// enough that lines, rows and output are shared among threads; the default
// count under `taskset -c 0` (one usable CPU) too.
TEST_F(formats, EveryThreadCountGivesTheSameBytes) {
    const fs::path sources[] = {write("ordinary.bas", zp::generate_program(20'000, 3)),
                                write("dense.bas", zp::generate_dense_program(10'000, 4))};
    const fs::path out = folder / "out";
    // A trial run: where taskset is absent or CPU 0 may not be used, the single-CPU comparison is
    // left out rather than failed.
    const bool taskset = shell_in("taskset -c 0 true").exit_code == 0;
    // A report file is encoded apart from standard output's.
    const std::pair<std::string, bool> outputs[] = {{"report", false}, {"report", true}, {"json", false}, {"tags", false}};
    for (const fs::path& source : sources) {
        for (const auto& [format, to_file] : outputs) {
            // The output of the command run after `prefix` with `options`.
            auto output = [&](const std::string& prefix, const std::string& options) {
                // A file left by the run before would otherwise pass for the output of a run that
                // wrote none.
                fs::remove(out);
                // `shell` puts "timeout 60" in front, so the prefix runs under the time limit, and
                // taskset in turn starts the command.
                const run_result run = shell_in(prefix + " '" + CLI_PROGRAM + "' " + options + " --format " +
                                                format + " " + quoted(source) + (to_file ? " -o " + quoted(out) : ""));
                EXPECT_EQ(run.exit_code, 0) << run.err;
                return to_file ? read_file(out) : run.out;
            };
            const std::string what = source.filename().string() + " " + format + (to_file ? " -o" : "");
            // The run on one thread is the reference for the others.
            const std::string expected = output("", "-j 1");
            // Guards the test itself: a short output might never be divided among threads, and
            // equal bytes would then prove little.
            EXPECT_GT(expected.size(), 100'000u) << what;
            // The empty string leaves the thread count to the command's default. The strings are
            // compared inside EXPECT_TRUE so that a difference does not print both outputs, each
            // over 100,000 bytes.
            for (const std::string threads : {"-j 2", "-j 8", ""})
                EXPECT_TRUE(output("", threads) == expected) << what << " " << threads;
            if (taskset) {
                EXPECT_TRUE(output("taskset -c 0", "") == expected) << what << " under taskset -c 0";
            }
        }
    }
}

}  // namespace
