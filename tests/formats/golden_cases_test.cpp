// Case folders: each folder of tests/formats/cases holds input.bas and an
// expected.FORMAT file for each format it shows (report, json, tags). A
// format's output that differs is written beside as expected.FORMAT.new, to
// read with diff and to take over once it is right. The cases hold rules
// that only whole outputs showed wrong before: a label used before the line
// that sets it, a Sub without End Sub, a Dim of a procedure's name, and the
// dialect's own rules (a Dim in a procedure, #DEFINE, #NAME, REM).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/output_formats.h"

namespace zp {
namespace {

namespace fs = std::filesystem;

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct case_format {
    const char* name;
    format_outcome (*write)(const analysed_program& program, text_view output_path, const byte_sink& out);
};

constexpr case_format case_formats[] = {
    {"report", write_report_format},
    {"json", write_json_format},
    {"tags", write_tags_format},
};

TEST(GoldenCases, EachFormatWritesWhatItsCaseExpects) {
    const keyword_list keywords = build_keyword_list();
    int compared = 0;
    for (const fs::directory_entry& folder : fs::directory_iterator(fs::path(FIXTURE_ROOT) / "tests/formats/cases")) {
        const text source = text_from_bytes(file_bytes(folder.path() / "input.bas"), -1, text_encoding::utf8);
        const xref_model model = analyse_program(source, keywords, analysis_options{.positions = true});
        const analysed_program program{model, {u"input.bas"}, nullptr, source};
        for (const case_format& format : case_formats) {
            const fs::path expected = folder.path() / (std::string("expected.") + format.name);
            const fs::path fresh = fs::path(expected).concat(".new");
            if (!fs::exists(expected) && !fs::exists(fresh)) continue;
            std::string written;
            format.write(program, {}, [&written](std::string_view piece) { written += piece; });
            // The tags' version line changes with each release; the cases leave it out.
            if (const std::size_t at = written.find("!_TAG_PROGRAM_VERSION\t"); at != std::string::npos)
                written.erase(at, written.find('\n', at) + 1 - at);
            ++compared;
            if (written == file_bytes(expected)) {
                fs::remove(fresh);
                continue;
            }
            std::ofstream(fresh, std::ios::binary) << written;
            ADD_FAILURE() << folder.path().filename().string() << ": " << format.name << " differs; see " << fresh.string();
        }
    }
    EXPECT_GE(compared, 3) << "the case folders are where they should be";
}

}  // namespace
}  // namespace zp
