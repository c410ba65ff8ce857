// What the end-to-end tests of the command share: a fresh folder for each
// test, and shell commands run with their output and exit status caught.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace command_runner {

namespace fs = std::filesystem;

struct run_result {
    int exit_code;
    std::string out, err;
};

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

inline std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

struct command_test : ::testing::Test {
    fs::path folder;

    void SetUp() override {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() /
                 ("zp-" + std::string(test->test_suite_name()) + "-" + std::to_string(::getpid()) + "-" + test->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs a shell command line with `input` as its input redirection, in
    // folder `in` (the current one when empty); at most 60 s.
    run_result shell(const std::string& command, const std::string& input = "< /dev/null", const fs::path& in = {}) {
        const fs::path out = folder / "stdout", err = folder / "stderr";
        const std::string line = (in.empty() ? std::string() : "cd " + quoted(in) + " && ") + "timeout 60 " + command +
                                 " " + input + " > " + quoted(out) + " 2> " + quoted(err);
        const int status = std::system(line.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(out), read_file(err)};
    }
};

}  // namespace command_runner
