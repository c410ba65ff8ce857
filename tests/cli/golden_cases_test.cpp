// Case folders, run through the command: each folder of tests/formats/cases
// holds input.bas (and the files it includes), an `args` file with the
// command's options for the case (one line, may be empty) and an
// expected.FORMAT file for every format that writes one stream: report, json,
// tags, check and dot. The command runs in the folder as
// "zarnetplus-cli ARGS --format FORMAT input.bas". An output that differs, or
// one with no expected file, is written beside as expected.FORMAT.new, to read
// with diff and to take over once it is right.

#include <gtest/gtest.h>

#include "command_runner.h"

namespace {

using namespace command_runner;

const fs::path cases_folder = CASES_FOLDER;
constexpr const char* case_formats[] = {"report", "json", "tags", "check", "dot"};

struct golden_cases : command_test {};

TEST_F(golden_cases, EachFormatWritesWhatItsCaseExpects) {
    int cases = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(cases_folder)) {
        if (!entry.is_directory()) continue;
        const fs::path& case_folder = entry.path();
        const std::string name = case_folder.filename().string();
        ++cases;
        ASSERT_TRUE(fs::exists(case_folder / "args")) << name << " has no args file";
        std::string args = read_file(case_folder / "args");
        if (const std::size_t end = args.find('\n'); end != std::string::npos) args.erase(end);
        for (const char* format : case_formats) {
            const fs::path expected = case_folder / (std::string("expected.") + format);
            const fs::path fresh = fs::path(expected).concat(".new");
            const run_result run =
                shell(std::string("'") + CLI_PROGRAM + "' " + args + " --format " + format + " input.bas", "< /dev/null", case_folder);
            EXPECT_TRUE(run.exit_code == 0 || run.exit_code == 4) << name << ", " << format << ": " << run.err;
            std::string written = run.out;
            // The tags' version line changes with each release; the cases leave it out.
            if (const std::size_t at = written.find("!_TAG_PROGRAM_VERSION\t"); at != std::string::npos)
                written.erase(at, written.find('\n', at) + 1 - at);
            if (fs::exists(expected) && written == read_file(expected)) {
                fs::remove(fresh);
                continue;
            }
            std::ofstream(fresh, std::ios::binary) << written;
            ADD_FAILURE() << name << ": " << format << (fs::exists(expected) ? " differs" : " has no expected output")
                          << "; see " << fresh.string();
        }
    }
    EXPECT_GE(cases, 3) << "the case folders are where they should be";
}

}  // namespace
