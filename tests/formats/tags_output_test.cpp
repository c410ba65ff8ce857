// The tags format in-process: which names become tags, with what kind, scope
// and address, in a file of several sources; a second tag without the type
// suffix; the order of folded letter case, the header lines included.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/program_generator.h"
#include "formats/output_formats.h"

namespace zp {
namespace {

// The order readtags -i and vim's tagcase=ignore search in: ASCII letters as upper case.
bool in_folded_order(const std::vector<std::string>& lines) {
    // Folding to upper case decides where "_" goes: its code lies between "Z" and "a", so "a_"
    // sorts after "again" here, while folding to lower case would put it before "aa".
    const auto upper = [](std::string line) {
        for (char& c : line) c = c >= 'a' && c <= 'z' ? char(c - 32) : c;
        return line;
    };
    // Neighbours are compared as whole lines and may be equal. An empty list or a single line
    // counts as ordered, since k starts at 1.
    for (std::size_t k = 1; k < lines.size(); ++k)
        if (upper(lines[k - 1]) > upper(lines[k])) return false;
    return true;
}

// The pieces are joined before splitting, so a line may be spread over several pieces of the
// writer.
std::vector<std::string> tag_lines(const analysed_program& program, text_view output_path = {}) {
    std::string out;
    write_tags_format(program, output_path, [&out](std::string_view piece) { out += piece; });
    std::vector<std::string> lines;
    // The loop counts on a line feed after the last line too: end + 1 then equals out.size() and
    // ends it.
    for (std::size_t start = 0; start < out.size();) {
        const std::size_t end = out.find('\n', start);
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Six lines, numbered from 1 in the expected tags: the sub on 1, its local on 2, the label on 3.
// "stray" is read on three of them but declared on none.
const char16_t library[] = u"Sub Main(x)\n  Local i = stray\n  again:\n  i = i + x + stray\n  If i < LIMIT Then GoTo again\n"
                           u"End Sub\n";
const char16_t main_file[] = u"Dim count, !A, Msg$, aa, a_\nConst LIMIT = 3\n#include \"lib/main.inc\"\nFunction Twice(v)\n"
                             u"  Twice = v * 2\nEnd Function\nCFunction Fast\n  00000000\nEnd CFunction\nCSub Blink\n"
                             u"  00000001\nEnd CSub\nDefineFont #8\n  00000002\nEnd DefineFont\nTOP:\nMain count\n"
                             u"GoTo top\nSub Bad\tName\nEnd Sub\n";

TEST(TagsFormat, ProceduresFontsLabelsGlobalsAndDeclaredLocals) {
    // The include is asked for as prog/lib/main.inc, the quoted path joined to the folder of the
    // including file. Any other path gets the "missing" answer.
    const expanded_program includes = expand_includes(u"prog/main.bas", main_file, [](text_view path) {
        return path == u"prog/lib/main.inc" ? included_file{library, text()} : included_file{text(), u"missing"};
    });
    ASSERT_TRUE(includes.problems.empty());
    const xref_model model = analyse_program(includes.source, build_keyword_list());
    const analysed_program program{model, includes.files, &includes, includes.source};
    const std::vector<std::string> lines = tag_lines(program);

    // The header lines are left out here, so the list below holds tags alone; the order check
    // further down takes them in again.
    std::vector<std::string> tags;
    for (const std::string& line : lines)
        if (line.rfind("!_TAG_", 0) != 0) tags.push_back(line);
    // Msg$ appears twice, once bare with a suffix field and once whole. Parameters such as v and x
    // share the kind of locals, and both carry the scope and the file: field, while the label
    // carries only its scope.
    EXPECT_EQ(tags, (std::vector<std::string>{
                        "#8\tprog/main.bas\t13;\"\tkind:d\tline:13",
                        "aa\tprog/main.bas\t1;\"\tkind:v\tline:1",
                        "again\tprog/lib/main.inc\t3;\"\tkind:L\tline:3\tsub:Main",
                        "a_\tprog/main.bas\t1;\"\tkind:v\tline:1",
                        "Blink\tprog/main.bas\t10;\"\tkind:C\tline:10",
                        "count\tprog/main.bas\t1;\"\tkind:v\tline:1",
                        "Fast\tprog/main.bas\t7;\"\tkind:c\tline:7",
                        "i\tprog/lib/main.inc\t2;\"\tkind:l\tline:2\tsub:Main\tfile:",
                        "LIMIT\tprog/main.bas\t2;\"\tkind:v\tline:2",
                        "Main\tprog/lib/main.inc\t1;\"\tkind:s\tline:1",
                        "Msg\tprog/main.bas\t1;\"\tkind:v\tline:1\tsuffix:$",
                        "Msg$\tprog/main.bas\t1;\"\tkind:v\tline:1",
                        "TOP\tprog/main.bas\t16;\"\tkind:L\tline:16",
                        "Twice\tprog/main.bas\t4;\"\tkind:f\tline:4",
                        "v\tprog/main.bas\t4;\"\tkind:l\tline:4\tfunction:Twice\tfile:",
                        "x\tprog/lib/main.inc\t1;\"\tkind:l\tline:1\tsub:Main\tfile:",
                    }))
        << "the sub named with a tab has no tag; the undeclared stray neither, nor !A, which is no name; \"_\" after the letters";
    // "!" sorts before "#", so the header lines come ahead of the tag of font #8.
    EXPECT_TRUE(in_folded_order(lines)) << "folded letter case, header lines included";
    // The header has to announce the order checked above: 2 stands for folded case, which tells a
    // reader how to search the file.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "!_TAG_FILE_SORTED\t2\t/0=unsorted, 1=sorted, 2=foldcase/"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "!_TAG_KIND_DESCRIPTION!BASIC\tL,label\t/labels/"), lines.end());
}

TEST(TagsFormat, EveryTagStandsOnALineOfItsReportRow) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        const text source = text_from_bytes(generate_program(3000, seed), -1, text_encoding::ansi);
        const xref_model model = analyse_program(source, build_keyword_list());
        // Without includes the third member is null, and the source is passed along so that the
        // writer has the text as well as the model.
        const analysed_program program{model, {u"g.bas"}, nullptr, source};
        std::size_t tags = 0, fonts = 0;
        for (const std::string& line : tag_lines(program)) {
            if (line.rfind("!_TAG_", 0) == 0) continue;
            ++tags;
            // The fields are name, path and address, parted by tabs. In "v\tg.bas\t4;" the tabs
            // are at 1 and 7, so the address starts at 8.
            const std::size_t name_end = line.find('\t'), line_start = line.find('\t', name_end + 1) + 1;
            const text spelled = text_from_bytes(line.substr(0, name_end), -1, text_encoding::utf8);
            // std::stoi stops at the ";" after the digits, so the rest of the line need not be cut
            // off.
            const int number = std::stoi(line.substr(line_start));
            // The tag without the type suffix stands for the row of the name with it.
            const std::size_t suffix = line.find("\tsuffix:");
            // "\tsuffix:" is 8 characters long, and what follows is taken to the end of the line,
            // so the suffix must be the last field. Msg with suffix:$ becomes Msg$ again.
            const text name = suffix == std::string::npos ? spelled : spelled + text_from_bytes(line.substr(suffix + 8), -1, text_encoding::utf8);
            // Font tags are only counted here and compared with the DefineFont procedures of the
            // model after the loop.
            if (line.find("\tkind:d\t") != std::string::npos) {
                ++fonts;
                continue;
            }
            bool found = false;
            for (const xref_row& row : model.rows) {
                // A row without a name of its own is matched by the text of its scope.
                const text_view shown = row_name(model, row).empty() ? scope_text(model, row) : row_name(model, row);
                const std::span<const int> lines = row_lines(model, row);
                // One matching row is enough, and the tag's line may be any of the lines that row
                // lists.
                found = found || (shown == name && std::find(lines.begin(), lines.end(), number) != lines.end());
            }
            EXPECT_TRUE(found) << "seed " << seed << ": " << line;
        }
        std::size_t font_headers = 0;
        for (const procedure_entry& procedure : model.procedures)
            font_headers += procedure.kind == procedure_kind::definefont;
        EXPECT_EQ(fonts, font_headers);
        // A floor on the count, so that a writer giving few or no tags can't pass the loop above
        // unnoticed.
        EXPECT_GT(tags, 100u) << "seed " << seed;
    }
}

TEST(TagsFormat, ALabelTagStandsOnTheLineWhereTheLabelIsSet) {
    // top is used before the line that sets it; "top =" does not set a label, nor "topmost:";
    // the last line of the source sets done.
    const text source = u"top = 5\ntopmost: x = 1\n  TOP: y = 2\nGoTo top\nGoTo done\ndone:\n";
    const xref_model model = analyse_program(source, build_keyword_list());
    const analysed_program program{model, {u"g.bas"}, nullptr, source};
    std::vector<std::string> labels;
    for (const std::string& line : tag_lines(program))
        if (line.find("\tkind:L\t") != std::string::npos) labels.push_back(line);
    EXPECT_EQ(labels, (std::vector<std::string>{"done\tg.bas\t6;\"\tkind:L\tline:6", "top\tg.bas\t3;\"\tkind:L\tline:3",
                                                 "topmost\tg.bas\t2;\"\tkind:L\tline:2"}));
}

TEST(TagsFormat, PathsAreRelativeToTheTagsFileFolder) {
    const xref_model model = analyse_program(u"Sub S\nEnd Sub\n", build_keyword_list());
    const analysed_program program{model, {u"src/prog.bas"}};
    // The header lines sort first and the program has one name, so the last line is the tag of S.
    EXPECT_EQ(tag_lines(program).back(), "S\tsrc/prog.bas\t1;\"\tkind:s\tline:1");
    EXPECT_EQ(tag_lines(program, u"src/tags").back(), "S\tprog.bas\t1;\"\tkind:s\tline:1");
    EXPECT_EQ(tag_lines(program, u"out/tags").back(), "S\t../src/prog.bas\t1;\"\tkind:s\tline:1");
    // The ".." is resolved before the folders are compared: src/x/../tags lies in src, as in the
    // case with src/tags.
    EXPECT_EQ(tag_lines(program, u"src/x/../tags").back(), "S\tprog.bas\t1;\"\tkind:s\tline:1");
}

}  // namespace
}  // namespace zp
