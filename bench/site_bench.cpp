// site_bench [LINES [SEED]]: the time to write the HTML site of a generated
// program (default 100,000 lines, seed 1): analysis, the pages, and writing
// them to a fresh folder, each timed on its own and in total, with the
// site's size and its largest page. bench/site_browser times the site in
// the browser and against the report.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/program_generator.h"
#include "site/html_output.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const long long lines = argc > 1 ? std::atoll(argv[1]) : 100000;
    const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    if (lines < 0 || argc > 3) {
        std::fputs("Usage: site_bench [LINES [SEED]]\n", stderr);
        return 2;
    }
    const zp::text source = zp::text_from_bytes(zp::generate_program(lines, seed), -1, zp::text_encoding::ansi);
    const zp::keyword_list keywords = zp::build_keyword_list();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zp-site-bench-" + std::to_string(getpid()));

    const auto start = std::chrono::steady_clock::now();
    const zp::xref_model model = zp::analyse_program(source, keywords);
    const double analysed = seconds_since(start);
    const zp::expanded_program program{source, {u"bench.bas"}, {}, {}, {}};
    // The pages are written as they are made, as the command writes them;
    // the time spent writing is counted on its own.
    zp::site_folder_writer writer;
    std::string failure = zp::open_site_folder(writer, folder.string(), false);
    std::size_t bytes = 0, pages = 0, largest = 0;
    double writing = 0;
    zp::html_result site;
    if (failure.empty()) {
        site = zp::html_output(model, program, {source}, keywords, {}, [&](std::string_view name, std::string_view page) {
            const auto before = std::chrono::steady_clock::now();
            bytes += page.size();
            largest = std::max(largest, page.size());
            ++pages;
            std::string written = zp::write_site_page(writer, name, page);
            writing += seconds_since(before);
            return written;
        });
        failure = site.failure.empty() ? zp::close_site_folder(writer) : site.failure;
    }
    const double total = seconds_since(start);
    std::filesystem::remove_all(folder);
    if (!failure.empty()) {
        std::fprintf(stderr, "site_bench: %s\n", failure.c_str());
        return 1;
    }
    std::printf("%lld lines, %zu procedures, %zu files, %.1f MB, the largest %.2f MB (limit 5 MB)\n", lines,
                model.procedures.size(), pages, static_cast<double>(bytes) / 1e6, static_cast<double>(largest) / 1e6);
    std::printf("analysis %.3f s, pages %.3f s, writing %.3f s, total %.3f s (goal: under 2 s)\n", analysed,
                total - analysed - writing,
                writing, total);
    for (const std::string& note : site.notes) std::printf("note: %s\n", note.c_str());
    return 0;
}
