// The command under a memory limit: running out of memory is reported, and
// nothing is written. Run without the sanitizers (they cannot work under a
// limit on the address space).

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Runs the command with an address-space limit of `kilobytes`; its exit code.
int run_limited(int kilobytes, const std::string& arguments, const fs::path& out, const fs::path& err) {
    const std::string command = "ulimit -v " + std::to_string(kilobytes) + "; exec '" + CLI_PROGRAM + "' " + arguments +
                                " < /dev/null > '" + out.string() + "' 2> '" + err.string() + "'";
    const int status = std::system(("bash -c \"" + command + "\"").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OutOfMemory, IsReportedAndNothingIsWritten) {
    const fs::path folder = fs::temp_directory_path() / ("zp-oom-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "small.bas") << "x = 1\n";
    {
        // 20 MB without a line break: far more than the limit once analysed.
        std::ofstream big(folder / "big.bas", std::ios::binary);
        const std::string block(1 << 20, 'x');
        for (int k = 0; k < 20; ++k) big << block;
    }
    const fs::path report = folder / "report.txt", out = folder / "stdout", err = folder / "stderr";
    constexpr int limit = 150000;

    ASSERT_EQ(run_limited(limit, "'" + (folder / "small.bas").string() + "'", out, err), 0)
        << "a small program fits the limit: " << read_file(err);

    EXPECT_EQ(run_limited(limit, "'" + (folder / "big.bas").string() + "'", out, err), 1);
    EXPECT_EQ(read_file(err), "zarnetplus-cli: out of memory\n");
    EXPECT_EQ(read_file(out), "");

    std::ofstream(report, std::ios::binary) << "old report\r\n";
    EXPECT_EQ(run_limited(limit, "-o '" + report.string() + "' '" + (folder / "big.bas").string() + "'", out, err), 1);
    EXPECT_EQ(read_file(err), "zarnetplus-cli: out of memory\n");
    EXPECT_EQ(read_file(report), "old report\r\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 5) << "no temporary file is left";
    fs::remove_all(folder);
}

TEST(OutOfMemory, OnSeveralThreadsIsReportedAsOnOne) {
    const fs::path folder = fs::temp_directory_path() / ("zp-oom-threads-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    {
        std::ofstream many(folder / "many.bas", std::ios::binary);
        for (int k = 0; k < 200000; ++k) many << "v" << k << " = w" << k << " + x" << k << " : Print name" << k << "\n";
    }
    const fs::path out = folder / "stdout", err = folder / "stderr";
    // Wherever the memory runs out (in a worker or on the calling thread), the
    // failure is the caller's: never an abort.
    for (int limit = 60000; limit <= 160000; limit += 20000) {
        const int status = run_limited(limit, "-j 8 '" + (folder / "many.bas").string() + "'", out, err);
        if (status == 0) continue;
        EXPECT_EQ(status, 1) << "limit " << limit << ": " << read_file(err);
        EXPECT_EQ(read_file(err), "zarnetplus-cli: out of memory\n") << "limit " << limit;
    }
    fs::remove_all(folder);
}

}  // namespace
