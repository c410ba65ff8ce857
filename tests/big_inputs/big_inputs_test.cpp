// Inputs far larger than real programs: a 10 MB line, 100,000 procedures,
// 1,000,000 names, 200 MB of zero bytes and a file of carriage returns. The
// report keeps its shape, and reading keeps its memory bounded.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "shell/report_view.h"
#include "analysis/report_text.h"
#include "files/source_file.h"

namespace zp {
namespace {

const text header_tail = u"Type   Referred To in line:";

text from_ascii(const std::string& s) { return text(s.begin(), s.end()); }

struct report {
    std::vector<text> summary;  // the six lines of the summary block
    text header;
    std::vector<text> rows;     // table lines after the header
};

report report_of(text_view source) {
    static const keyword_list keywords = build_keyword_list();
    line_report_view view;
    analyse_source(source, view, keywords);
    const std::vector<text> lines = view.lines();
    EXPECT_GE(lines.size(), 9u);
    EXPECT_TRUE(lines[0].empty());
    EXPECT_TRUE(lines[7].empty());
    return report{std::vector<text>(lines.begin() + 1, lines.begin() + 7), lines[8],
                  std::vector<text>(lines.begin() + 9, lines.end())};
}

std::vector<text> summary_of(long long functions, long long subroutines) {
    return {u"Functions:   " + decimal_text(functions), u"CFunctions:  0", u"Csubs:       0",
            u"Subroutines: " + decimal_text(subroutines), u"Fonts:       0",
            u"Total:       " + decimal_text(functions + subroutines)};
}

void expect_empty_report(text_view source) {
    const report r = report_of(source);
    EXPECT_EQ(r.summary, summary_of(0, 0));
    EXPECT_EQ(r.header, u"Scope  Var" + header_tail);
    EXPECT_TRUE(r.rows.empty());
}

// A file in the temporary folder, removed when the test ends.
class temporary_file {
public:
    temporary_file() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() / ("zp-big-" + std::to_string(seed()) + ".bas");
    }
    ~temporary_file() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    temporary_file(const temporary_file&) = delete;
    temporary_file& operator=(const temporary_file&) = delete;

    // Writes `count` copies of the byte, a megabyte at a time.
    void fill(char byte, std::size_t count) const {
        std::ofstream out(path_, std::ios::binary);
        const std::string block(std::size_t{1} << 20, byte);
        for (std::size_t left = count; left > 0; left -= std::min(left, block.size()))
            out.write(block.data(), static_cast<std::streamsize>(std::min(left, block.size())));
        ASSERT_TRUE(out.good());
    }
    text name() const { return text_from_bytes(path_.string(), -1, text_encoding::utf8); }

private:
    std::filesystem::path path_;
};

// The process's peak resident size in kilobytes (VmHWM), after the peak has
// been reset to the current size where the system allows it.
long long peak_kilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
    return -1;
}
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

TEST(BigInputs, TwoHundredMegabytesOfZeroBytesReadInBoundedMemory) {
    temporary_file file;
    file.fill('\0', std::size_t{200} << 20);
    reset_peak();
    const long long before = peak_kilobytes();
    ASSERT_GT(before, 0) << "no VmHWM in /proc/self/status";
    const loaded_source loaded = read_source_file(file.name());
    const long long growth = peak_kilobytes() - before;
    EXPECT_TRUE(loaded.failure.empty());
    EXPECT_TRUE(loaded.source.empty());
    EXPECT_LT(growth, 64 * 1024) << "peak grew by " << growth << " kB while reading";
    expect_empty_report(loaded.source);
}

TEST(BigInputs, FileOfOnlyCarriageReturnsHasNoLines) {
    temporary_file file;
    file.fill('\r', 3'000'000);
    const loaded_source loaded = read_source_file(file.name());
    ASSERT_EQ(loaded.source, text(3'000'000, u'\r'));
    expect_empty_report(loaded.source);
}

TEST(BigInputs, TenMegabyteSingleLine) {
    // Two names used over and over, then one name of two million letters.
    const std::string statement = "total = total + delta : ";
    const std::string long_name(2'000'000, 'w');
    std::string line;
    while (line.size() < 8'000'000) line += statement;
    line += long_name + " = 1";
    const report r = report_of(from_ascii(line));
    EXPECT_EQ(r.summary, summary_of(0, 0));
    // "!" padded to 7, a backslash, a space and the name: the entry width.
    const std::size_t entry_width = 9 + long_name.size();
    ASSERT_EQ(r.header.size(), entry_width + 2 + header_tail.size());
    ASSERT_EQ(r.rows.size(), 3u);
    const auto expect_row = [&](const text& row, const std::string& name) {
        EXPECT_EQ(row, pad_right(u"!      \\ " + from_ascii(name), static_cast<long long>(entry_width) + 2) +
                           u"***    1");
    };
    expect_row(r.rows[0], "delta");
    expect_row(r.rows[1], "total");
    expect_row(r.rows[2], long_name);  // no space past the indent: shown whole on one line
}

TEST(BigInputs, HundredThousandProcedures) {
    // Procedure k, a sub or a function, stands on lines 3k - 2 to 3k.
    const int procedures = 100'000;
    std::string source;
    for (int k = 1; k <= procedures; ++k)
        source += (k % 2 ? "Sub P" : "Function P") + std::to_string(k) + "()\n  x = " + std::to_string(k) + "\nEnd " +
                  (k % 2 ? "Sub\n" : "Function\n");
    const report r = report_of(from_ascii(source));
    EXPECT_EQ(r.summary, summary_of(procedures / 2, procedures / 2));
    // The longest key is "P100000\ P100000": column 1 is 18 characters wide.
    ASSERT_EQ(r.header, u"Scope  Variable   " + header_tail);
    // Each procedure shows its own row (the header line only), then its x.
    ASSERT_EQ(r.rows.size(), 2u * procedures);
    std::vector<bool> seen(procedures + 1, false);
    for (std::size_t k = 0; k < r.rows.size(); k += 2) {
        const text name = trim(text_view(r.rows[k]).substr(0, 7));
        const long long number = integer_value(mid(name, 2));
        ASSERT_TRUE(number >= 1 && number <= procedures && !seen[number]) << "row " << k;
        seen[number] = true;
        ASSERT_EQ(r.rows[k], pad_right(name, 18) + u"Fn     " + decimal_text(3 * number - 2));
        ASSERT_EQ(r.rows[k + 1], pad_right(pad_right(name, 7) + u"\\ x", 18) + u"***    " + decimal_text(3 * number - 1));
    }
}

TEST(BigInputs, MillionDistinctNames) {
    // Line i declares the ten names n(10i - 10) to n(10i - 1).
    const int lines = 100'000;
    std::string source;
    for (int i = 1; i <= lines; ++i) {
        source += "Dim ";
        for (int j = 0; j < 10; ++j) source += (j ? ", n" : "n") + std::to_string(10 * (i - 1) + j);
        source += "\n";
    }
    const report r = report_of(from_ascii(source));
    EXPECT_EQ(r.summary, summary_of(0, 0));
    ASSERT_EQ(r.rows.size(), 10u * lines);
    std::vector<bool> seen(10 * lines, false);
    for (const text& row : r.rows) {
        // " Global\ n999999" is the longest key: column 1 is 18 characters
        // wide; the marker column of a global name is blank.
        const text name = trim(mid(row, 10, 9));
        const long long number = integer_value(mid(name, 2));
        ASSERT_TRUE(number >= 0 && number < 10 * lines && !seen[number]) << "name number " << number;
        seen[number] = true;
        ASSERT_EQ(row, pad_right(u" Global\\ " + name, 18) + spaces(7) + decimal_text(number / 10 + 1));
    }
}

}  // namespace
}  // namespace zp

namespace zp {
namespace {

// The big inputs give the same report on one thread as on many.
TEST(BigInputs, SameReportOnOneThreadAndOnMany) {
    static const keyword_list keywords = build_keyword_list();
    std::string procedures, names;
    for (int k = 0; k < 100'000; ++k) procedures += "Sub P" + std::to_string(k) + "\r\n  x = P" + std::to_string(k / 2) + "\r\nEnd Sub\r\n";
    for (int k = 0; k < 1'000'000; k += 8) {
        for (int n = k; n < k + 8; ++n) names += "n" + std::to_string(n) + " ";
        names += "\n";
    }
    const std::string long_line = std::string(10'000'000, 'w') + " = q\n";
    const std::string carriage_returns(3'000'000, '\r');
    for (const std::string* bytes : std::initializer_list<const std::string*>{&procedures, &names, &long_line, &carriage_returns}) {
        const text source = from_ascii(*bytes);
        auto report_with = [&](int threads) {
            const xref_model model = analyse_program(source, keywords, analysis_options{.positions = false, .threads = threads});
            text out;
            write_report(model, u"\n", true, [&](text_view piece) { out.append(piece); }, {}, threads);
            return out;
        };
        const text one = report_with(1);
        EXPECT_EQ(report_with(8), one) << bytes->size();
    }
}

}  // namespace
}  // namespace zp
