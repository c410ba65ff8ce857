// The plain-program form of a fuzz target: runs it once over every seed
// named on the command line, a file or each file of a folder, so the seeds
// serve as regression tests without libFuzzer.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " SEED_FOLDER_OR_FILE...\n";
        return 2;
    }
    std::vector<std::filesystem::path> seeds;
    for (int k = 1; k < argc; ++k) {
        const std::filesystem::path named = argv[k];
        std::error_code failure;
        const std::size_t before = seeds.size();
        if (std::filesystem::is_regular_file(named, failure)) {
            seeds.push_back(named);
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(named, failure))
            if (entry.is_regular_file()) seeds.push_back(entry.path());
        if (failure || seeds.size() == before) {
            std::cerr << "no seed files in " << named.string() << "\n";
            return 2;
        }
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
