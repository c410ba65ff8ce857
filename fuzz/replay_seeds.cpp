// The plain-program form of a fuzz target: runs it once over every file of
// the seed folder named on the command line, so the seeds serve as
// regression tests without libFuzzer.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " SEED_FOLDER\n";
        return 2;
    }
    std::vector<std::filesystem::path> seeds;
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1], failure))
        if (entry.is_regular_file()) seeds.push_back(entry.path());
    if (failure || seeds.empty()) {
        std::cerr << "no seed files in " << argv[1] << "\n";
        return 2;
    }
    std::sort(seeds.begin(), seeds.end());
    for (const auto& seed : seeds) {
        std::ifstream in(seed, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::cout << seed.filename().string() << " (" << bytes.size() << " bytes)" << std::endl;
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::cout << seeds.size() << " seeds replayed\n";
    return 0;
}
