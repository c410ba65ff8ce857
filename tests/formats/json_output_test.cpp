// The JSON format read back as a script would: its rows rebuild the report's
// table rows exactly, on the fixtures, on generated programs, on programs of
// several files and on names no JSON writer may take at face value.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "analysis/report_text.h"
#include "tests/support/program_generator.h"
#include "formats/output_formats.h"
#include "files/source_file.h"

namespace zp {
namespace {

using nlohmann::json;

// The list is built on the first call and handed out by reference afterwards, so the tests that
// analyse many programs do not rebuild it for each one.
const keyword_list& keywords() {
    static const keyword_list list = build_keyword_list();
    return list;
}

std::string utf8(text_view t) {
    return utf8_bytes(t);
}

// UTF-8 decoded, zero bytes (which end a text for text_from_bytes) included.
text from_utf8(std::string_view bytes) {
    // Each round decodes the bytes before the next zero, adds the zero itself and drops both from
    // the front. For the five bytes "nul", zero, "x" the loop adds "nul" and U+0000, and the
    // return adds "x"; decoding in one call would lose the "x" and make every width counted from
    // the text too small.
    text out;
    for (std::size_t zero; (zero = bytes.find('\0')) != std::string_view::npos; bytes.remove_prefix(zero + 1))
        out += text_from_bytes(bytes.substr(0, zero), -1, text_encoding::utf8) + char16_t(0);
    return out + text_from_bytes(bytes, -1, text_encoding::utf8);
}

// Collects the pieces that the writer hands to its sink into one string, since a document may
// arrive in any number of them.
std::string json_text(const analysed_program& program) {
    std::string out;
    write_json_format(program, {}, [&out](std::string_view piece) { out += piece; });
    return out;
}

// `pad_right` on UTF-8 texts, lengths counted in UTF-16 units as the report counts them.
std::string padded(const std::string& t, std::size_t width) { return utf8(pad_right(from_utf8(t), long(width))); }

// The table rows rebuilt from the JSON document alone, unwrapped.
std::vector<std::string> rows_from_json(const json& document) {
    // Seven is the length of " Global", the scope column's text for global names, so the column is
    // never narrower than that. Font definitions are left out of the width, and lengths are UTF-16
    // units, not bytes.
    std::size_t name_width = 7;
    for (const json& procedure : document["procedures"])
        if (procedure["kind"] != "definefont")
            name_width = std::max(name_width, from_utf8(procedure["name"].get<std::string>()).size());
    // A row before its final width is known: the padding depends on the longest key of the whole
    // table, so rows are gathered first and laid out in a second loop.
    struct shown {
        std::string first_column, marker, lines;
        std::size_t key_length;
    };
    std::vector<shown> rows;
    std::size_t entry_width = 8;
    for (const json& row : document["names"]) {
        const std::string scope = row["scope"], name = row["name"];
        const std::string scope_column = padded(scope == "Global" ? " Global" : scope, name_width);
        shown out;
        // A row without a name is the folded row of a procedure (or of a name equal to its scope).
        out.first_column = name.empty() ? scope_column + "     " : scope_column + "\\ " + name;
        out.key_length = name_width + 2 + from_utf8(name.empty() ? scope : name).size();
        out.marker = row["marker"];
        const json &lines = row["lines"], &files = row["line_files"];
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot
        // stand in a function that returns one.
        EXPECT_EQ(lines.size(), files.size());
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (k > 0) out.lines += ' ';
            if (files[k] != 0) out.lines += std::to_string(files[k].get<int>()) + ':';
            out.lines += std::to_string(lines[k].get<int>());
        }
        entry_width = std::max(entry_width, out.key_length);
        rows.push_back(out);
    }
    std::vector<std::string> texts;
    for (const shown& row : rows) {
        // The first column is cut and then padded to exactly entry_width + 2 units. The cut is
        // made on the decoded text, as cutting the UTF-8 bytes could split a character. With the
        // marker's 7 the line numbers begin at entry_width + 9, the same offset that report_rows
        // takes as its indent.
        const std::string first = utf8(text_view(from_utf8(row.first_column)).substr(0, entry_width + 2));
        texts.push_back(padded(first, entry_width + 2) + padded(row.marker, 7) + row.lines);
    }
    return texts;
}

// The report's table rows with their continuation lines joined back on.
std::vector<std::string> report_rows(const analysed_program& program) {
    text report;
    line_label label;
    // Without includes the label stays empty; with them it turns a line of the expanded program
    // into a reference to its own file.
    if (program.includes != nullptr)
        label = [&program](text& out, int line) { append_line_reference(out, *program.includes, line); };
    write_report(program.model, u"\n", false, [&report](text_view piece) { report += piece; }, label);
    std::vector<std::string> lines;
    // Splits at each line break; what follows the last one is kept as a line too, even when it is
    // empty.
    for (std::size_t start = 0;;) {
        const std::size_t end = report.find(u'\n', start);
        lines.push_back(utf8(text_view(report).substr(start, end - start)));
        if (end == text::npos) break;
        start = end + 1;
    }
    const std::string indent(std::size_t(program.model.entry_width) + 9, ' ');
    std::vector<std::string> rows;
    // The table starts after nine lines of heading. A line that is blank up to the line-number
    // column and has text beyond it continues the row above, and is joined without adding a space,
    // so the rows match only if the report leaves the separating space at the break.
    for (std::size_t k = 9; k < lines.size(); ++k) {
        if (lines[k].size() > indent.size() && lines[k].compare(0, indent.size(), indent) == 0 && !rows.empty())
            rows.back() += lines[k].substr(indent.size());
        else
            rows.push_back(lines[k]);
    }
    return rows;
}

// Works through the document in order: it must parse, its totals must match the model, its rows
// must give the report's rows, and its positions must agree with its lines. The fatal assertions
// end only this function; the calling test goes on with its next program.
void expect_json_rebuilds_report(const analysed_program& program, const std::string& what) {
    const std::string document_text = json_text(program);
    json document;
    ASSERT_NO_THROW(document = json::parse(document_text)) << what;
    EXPECT_EQ(document["format"], "zarnetplus-xref");
    EXPECT_EQ(document["version"], 3);
    EXPECT_EQ(document["line_count"], program.model.line_count) << what;
    const census_counts& census = program.model.census;
    // The census is compared as a whole object, so a missing or an additional key fails as well as
    // a wrong count.
    EXPECT_EQ(document["census"], (json{{"functions", census.functions}, {"cfunctions", census.cfunctions},
                                        {"csubs", census.csubs}, {"subroutines", census.subroutines},
                                        {"fonts", census.fonts}, {"total", census.total()}}))
        << what;
    // Only the first differing row is printed, because one wrong width would shift all the others.
    // A difference in the number of rows is reported separately, and the loop stops at the shorter
    // list.
    const std::vector<std::string> rebuilt = rows_from_json(document), shown = report_rows(program);
    EXPECT_EQ(rebuilt.size(), shown.size()) << what;
    for (std::size_t k = 0; k < std::min(rebuilt.size(), shown.size()); ++k)
        if (rebuilt[k] != shown[k]) {
            ADD_FAILURE() << what << ", row " << k << ":\n  from JSON   [" << rebuilt[k] << "]\n  the report  ["
                          << shown[k] << "]";
            break;
        }
    // A named row's positions lie on its lines (a procedure's registered
    // header line may hold no counted word); a procedure's own row lists only
    // its header line, and its positions begin there.
    for (const json& row : document["names"]) {
        // Pairs of file and line. Being sets, they drop repeats, such as two uses on one line, and
        // keep the sorted order that std::includes requires.
        std::set<std::pair<int, int>> lines, position_lines;
        for (std::size_t k = 0; k < row["lines"].size(); ++k) lines.emplace(row["line_files"][k], row["lines"][k]);
        for (const json& position : row["positions"]) {
            ASSERT_EQ(position.size(), 4u);
            position_lines.emplace(position[0], position[1]);
        }
        if (row["name"] != "") {
            EXPECT_TRUE(std::includes(lines.begin(), lines.end(), position_lines.begin(), position_lines.end()))
                << what << ": " << row.dump();
        } else if (!row["positions"].empty()) {
            // The smallest pair in the set, by file and then by line, is compared with the first
            // position as listed.
            const std::pair<int, int> first(row["positions"][0][0], row["positions"][0][1]);
            EXPECT_EQ(first, *lines.begin()) << what << ": " << row.dump();
        }
    }
}

// For a program of one file: no includes are passed, so the report's line numbers carry no file
// prefix.
void expect_json_rebuilds_report(text_view source, const std::string& what) {
    const xref_model model = analyse_program(source, keywords());
    expect_json_rebuilds_report(analysed_program{model, {u"program.bas"}}, what);
}

TEST(JsonFormat, RowsRebuildTheReportOnTheFixtures) {
    const std::filesystem::path root = FIXTURE_ROOT;
    std::vector<std::filesystem::path> fixtures{root / "examples" / "demo.bas"};
    // Whatever lies in the seeds folder is taken, so a seed added there is tested without a change
    // here.
    for (const auto& entry : std::filesystem::directory_iterator(root / "fuzz" / "seeds" / "source_analysis"))
        fixtures.push_back(entry.path());
    for (const std::filesystem::path& fixture : fixtures) {
        const loaded_source loaded = read_source_file(fixture.u16string());
        ASSERT_TRUE(loaded.failure.empty()) << fixture;
        expect_json_rebuilds_report(loaded.source, fixture.string());
    }
}

TEST(JsonFormat, RowsRebuildTheReportOnGeneratedPrograms) {
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        const std::string program = generate_program(4000, seed);
        expect_json_rebuilds_report(text_from_bytes(program, -1, text_encoding::ansi), "seed " + std::to_string(seed));
    }
}

TEST(JsonFormat, RowsRebuildTheReportOfAProgramOfSeveralFiles) {
    const include_reader reader = [](text_view path) {
        // The second member is the failure text: empty when the file was read, otherwise the
        // reason that ends up in the problem's message.
        if (path == u"lib/util.inc")
            return included_file{u"Sub Util(a)\n  Local t\n  t = a + shared\nEnd Sub\n", text()};
        return included_file{text(), u"No such file or directory"};
    };
    const expanded_program includes = expand_includes(
        u"main.bas", u"Dim shared\n#include \"lib/util.inc\"\n#include \"gone.inc\"\nUtil shared\nUtil 2\n", reader);
    const xref_model model = analyse_program(includes.source, keywords());
    const analysed_program program{model, includes.files, &includes};
    expect_json_rebuilds_report(program, "includes");

    const json document = json::parse(json_text(program));
    EXPECT_EQ(document["files"], (json{"main.bas", "lib/util.inc"}));
    // Header and end lines count within lib/util.inc, file 1, and not in the expanded program,
    // where the Dim line comes before them.
    EXPECT_EQ(document["procedures"][0],
              (json{{"kind", "sub"}, {"name", "Util"}, {"header_file", 1}, {"header_line", 1}, {"end_file", 1},
                    {"end_line", 4}}));
    ASSERT_EQ(document["problems"].size(), 1u);
    // The missing file is reported at its #include, the third line of main.bas, and gets no entry
    // in "files".
    EXPECT_EQ(document["problems"][0]["line"], 3);
    EXPECT_EQ(document["problems"][0]["message"], "main.bas:3: could not include gone.inc: No such file or directory");
}

TEST(JsonFormat, DiagnosticsWithTheirPlacesInTheirFiles) {
    const include_reader reader = [](text_view path) {
        if (path == u"util.inc") return included_file{u"Sub Util\n  q = 1\n  q = 2\nEnd Sub\n", text()};
        return included_file{text(), u"No such file or directory"};
    };
    const text main = u"#include \"util.inc\"\n#include \"gone.inc\"\nSub Util\nEnd Sub\n";
    const expanded_program includes = expand_includes(u"main.bas", main, reader);
    const xref_model model = analyse_program(includes.source, keywords());
    analysed_program program{model, includes.files, &includes, includes.source};
    const json document = json::parse(json_text(program));
    EXPECT_EQ(document["diagnostics"],
              json::parse(R"([{"code":"undeclared","severity":"note","file":1,"line":2,"column":3,"length":1,
                                "message":"q is used in Util without a declaration",
                                "related":[{"file":1,"line":3,"column":3,"length":1,"message":"used here too"}]},
                               {"code":"missingInclude","severity":"error","file":0,"line":2,"column":1,"length":19,
                                "message":"could not include gone.inc: No such file or directory"},
                               {"code":"duplicateProcedure","severity":"error","file":0,"line":3,"column":5,"length":4,
                                "message":"Util is defined a second time; calls go to the first definition",
                                "related":[{"file":1,"line":1,"column":5,"length":4,"message":"first definition"}]}])"));
}

TEST(JsonFormat, NamesThatNeedEscapingStayValidJson) {
    const text long_name(1500, u'x');
    // The zero is added as a character, and its UTF-8 form is given a length of 5, because a plain
    // literal would end at it. A surrogate without its partner reads back as U+FFFD, also one
    // UTF-16 unit, so the column widths still agree; a proper pair becomes one character of four
    // bytes.
    const struct {
        text name;        // a procedure name: anything but a space or "("
        std::string utf8;  // as it reads back from the JSON
    } cases[] = {
        {u"quote\"d", "quote\"d"},
        {u"back\\slash", "back\\slash"},
        {u"tab\there", "tab\there"},
        {text(u"nul") + char16_t(0) + u"x", std::string("nul\0x", 5)},
        {u"ctl\u0001\u001f\u007f", "ctl\x01\x1f\x7f"},
        {u"\u00e9t\u00e9_\u20ac", "\xc3\xa9t\xc3\xa9_\xe2\x82\xac"},
        {text(u"lone") + char16_t(0xD800) + u"x" + char16_t(0xDC00), "lone\xef\xbf\xbdx\xef\xbf\xbd"},
        {text(u"pair") + char16_t(0xD83D) + char16_t(0xDE00), "pair\xf0\x9f\x98\x80"},
        {long_name, std::string(1500, 'x')},
    };
    text source;
    // One Sub for each name, in table order, which lets the last loop match procedures to cases by
    // index. The name of 1500 units also widens the scope column of every row.
    for (const auto& c : cases) source += u"Sub " + c.name + u"(a)\n  Local v\nEnd Sub\n";
    const xref_model model = analyse_program(source, keywords());
    const analysed_program program{model, {u"n\u00e4me \"with\" \\ quotes.bas"}};
    expect_json_rebuilds_report(program, "escaped names");

    const json document = json::parse(json_text(program));
    EXPECT_EQ(document["files"][0], "n\xc3\xa4me \"with\" \\ quotes.bas");
    ASSERT_EQ(document["procedures"].size(), std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(document["procedures"][k]["name"], cases[k].utf8);
}

}  // namespace
}  // namespace zp
