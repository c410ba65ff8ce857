// --format source end to end: the laid-out program in the encoding and line
// ends of its file, --in-place writing it back safely or not at all, and the
// options' usage errors.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "command_runner.h"

namespace {

using namespace command_runner;

struct source_format : command_test {
    run_result run(const std::string& arguments) { return shell(std::string("'") + CLI_PROGRAM + "' " + arguments, "< /dev/null", folder); }
    void write(const std::string& name, const std::string& bytes) { std::ofstream(folder / name, std::ios::binary) << bytes; }
};

// The text's UTF-16 units as bytes, little- or big-endian.
std::string utf16(const std::u16string& text, bool little) {
    std::string out;
    for (char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        out += little ? low : high;
        out += little ? high : low;
    }
    return out;
}

TEST_F(source_format, TheLaidOutProgramKeepsItsFilesEncodingAndLineEnds) {
    struct example { std::string name, given, expected; };
    const example table[] = {
        {"ansi.bas", "sub S\r\nprint \"caf\xE9\"\r\nend sub\r\n", "Sub S\r\n  Print \"caf\xE9\"\r\nEnd Sub\r\n"},
        {"utf8.bas", "\xEF\xBB\xBFsub S\nprint \"caf\xC3\xA9\"\nend sub", "\xEF\xBB\xBFSub S\n  Print \"caf\xC3\xA9\"\nEnd Sub"},
        {"le.bas", "\xFF\xFE" + utf16(u"sub S\r\nprint \"\u20ac\"\r\nend sub\r\n", true),
         "\xFF\xFE" + utf16(u"Sub S\r\n  Print \"\u20ac\"\r\nEnd Sub\r\n", true)},
        {"be.bas", "\xFE\xFF" + utf16(u"sub S\nprint 1\nend sub\n", false), "\xFE\xFF" + utf16(u"Sub S\n  Print 1\nEnd Sub\n", false)},
    };
    for (const example& e : table) {
        write(e.name, e.given);
        const run_result laid_out = run("--format source --keyword-case title " + e.name);
        EXPECT_EQ(laid_out.out, e.expected) << e.name;
        EXPECT_EQ(laid_out.exit_code, 0) << e.name << laid_out.err;
        // Written back, the file holds the same bytes.
        EXPECT_EQ(run("--format source --keyword-case title --in-place " + e.name).exit_code, 0) << e.name;
        EXPECT_EQ(read_file(folder / e.name), e.expected) << e.name;
    }
}

TEST_F(source_format, InPlaceReplacesTheFileWholeOrLeavesItAlone) {
    write("game.bas", "Sub S\nx=1\nEnd Sub\n");
    ::chmod((folder / "game.bas").c_str(), 0640);
    EXPECT_EQ(run("--format source --spacing normal --indent 4 --in-place game.bas").exit_code, 0);
    EXPECT_EQ(read_file(folder / "game.bas"), "Sub S\n    x = 1\nEnd Sub\n");
    struct stat before {}, after {};
    ::stat((folder / "game.bas").c_str(), &before);
    EXPECT_EQ(before.st_mode & 0777, 0640u);
    // Laid out already: the file is not written again.
    EXPECT_EQ(run("--format source --spacing normal --indent 4 --in-place game.bas").exit_code, 0);
    ::stat((folder / "game.bas").c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino);

    // The devices' zero padding is not written back, and the command says so.
    write("padded.bas", std::string("Sub S\nx=1\nEnd Sub\n") + std::string(40, '\0'));
    const run_result padded = run("--format source --in-place padded.bas");
    EXPECT_EQ(padded.exit_code, 0);
    EXPECT_EQ(read_file(folder / "padded.bas"), "Sub S\n  x=1\nEnd Sub\n");
    EXPECT_EQ(padded.err, "zarnetplus-cli: padded.bas: the zero or Ctrl-Z padding at its end is not written back\n");

    // Bytes that are no UTF-8 would not come back: the file is not touched.
    const std::string broken = "\xEF\xBB\xBFSub S\nx = \"\xFF\xFE\"\nEnd Sub\n";
    write("broken.bas", broken);
    const run_result refused = run("--format source --in-place broken.bas");
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find("broken.bas: not written back"), std::string::npos) << refused.err;
    EXPECT_EQ(read_file(folder / "broken.bas"), broken);
}

TEST_F(source_format, OptionsThatDoNotFitAreUsageErrors) {
    write("p.bas", "x = 1\n");
    for (const char* arguments : {"--format source --in-place -", "--format source --in-place -o out.bas p.bas", "--in-place p.bas",
                                  "--format json --indent 2 p.bas", "--format source --indent 17 p.bas", "--format source --indent x p.bas",
                                  "--format source --keyword-case shout p.bas", "--format source --spacing tight p.bas",
                                  "--format source --follow-includes p.bas"}) {
        const run_result bad = run(arguments);
        EXPECT_EQ(bad.exit_code, 2) << arguments;
        EXPECT_EQ(bad.out, "") << arguments;
    }
    EXPECT_EQ(read_file(folder / "p.bas"), "x = 1\n");
}

}  // namespace
