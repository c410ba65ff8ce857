// #INCLUDE expansion over an in-memory set of files: directives, name
// resolution, origins of lines, and the problems that leave a file out.

#include <gtest/gtest.h>

#include <map>

#include "analysis/dialect.h"
#include "analysis/program_includes.h"

namespace zp {
namespace {

// Gives text as UTF-8, so results can be compared with ordinary string literals and failures print
// readably.
std::string narrow(text_view t) {
    return utf8_bytes(t);
}

// Files by path; every read is counted. A missing path fails as a system would.
struct file_set {
    // Keys must be spelled exactly as resolve_include_name gives them, with forward slashes and in
    // the same letter case, since the lookup is a plain map find.
    std::map<text, text> files;
    // Holds an entry for each path asked for, found or not. Reading a count with [] adds an entry
    // of 0, so a test that a path was never asked for uses count() instead.
    std::map<text, int> reads;

    // The returned function keeps a pointer to this set, so the set must outlive it and stay where
    // it is. Readers made by separate calls share the same files and counts.
    include_reader reader() {
        return [this](text_view path) {
            // Counting comes before the lookup so that failed reads count too;
            // TenThousandIncludeLines relies on that for gone.inc.
            ++reads[text(path)];
            auto found = files.find(text(path));
            // The second member is the error. A reader reports failure by filling it, and its
            // words end up after the path in the "could not include" message.
            if (found == files.end()) return included_file{text(), u"No such file or directory"};
            return included_file{found->second, text()};
        };
    }
};

std::vector<text> labels(const expanded_program& program) {
    std::vector<text> out;
    // Expanded lines are numbered from 1 while origins is indexed from 0, so the loop runs up to
    // and including the size.
    for (int line = 1; line <= int(program.origins.size()); ++line) {
        text label;
        append_line_reference(label, program, line);
        out.push_back(label);
    }
    return out;
}

// Keeps the order in which the expansion met the problems, so comparing the whole vector checks
// that order as well as the wording.
std::vector<std::string> messages(const expanded_program& program) {
    std::vector<std::string> out;
    for (const include_problem& problem : program.problems)
        out.push_back(narrow(include_problem_message(program, problem)));
    return out;
}

// An empty name and no name are different results: #include "" is a directive, which the expansion
// later reports for its empty name, while nullopt marks an ordinary line. Only blanks or a comment
// may follow the closing quote.
TEST(IncludeDirective, RecognisedLines) {
    const struct {
        const char16_t* line;
        std::optional<text_view> name;
    } cases[] = {
        {u"#INCLUDE \"lib.inc\"", u"lib.inc"},
        {u"#include \"a b.inc\"", u"a b.inc"},
        {u"  #Include\t\"x\"   ", u"x"},
        {u"\t#include \"x\"", std::nullopt},  // a tab-led line is an ordinary line
        {u"  \t#include \"x\"", std::nullopt},
        {u"#include \"x\" ' the library", u"x"},
        {u"#include \"\"", u""},
        {u"#include lib.inc", std::nullopt},
        {u"#include \"never closed", std::nullopt},
        {u"#include \"x\" y", std::nullopt},
        {u"#includes \"x\"", std::nullopt},
        {u"' #include \"x\"", std::nullopt},
        {u"print \"#include\"", std::nullopt},
        {u"#inc", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(include_directive_name(c.line), c.name) << narrow(c.line);
}

// A plain name starts from the folder of the including file, a name with an A: or B: prefix from
// the folder of the main file. So from prog/sub/a.inc, "..\b.inc" drops sub and gives prog/b.inc,
// while "B:c.inc" gives prog/c.inc. A ".." with no folder left to drop is kept, as in ../lib.inc.
TEST(IncludeDirective, NamesResolveAgainstTheIncludingFolderOrTheMainFolder) {
    const struct {
        const char16_t *including, *name, *path;
    } cases[] = {
        {u"prog/main.bas", u"lib.inc", u"prog/lib.inc"},
        {u"prog/sub/a.inc", u"b.inc", u"prog/sub/b.inc"},
        {u"prog/sub/a.inc", u"..\\b.inc", u"prog/b.inc"},
        {u"prog/sub/a.inc", u"A:/lib/c.inc", u"prog/lib/c.inc"},
        {u"prog/sub/a.inc", u"b:\\lib\\c.inc", u"prog/lib/c.inc"},
        {u"prog/sub/a.inc", u"B:c.inc", u"prog/c.inc"},
        {u"prog/sub/a.inc", u"./x/./y.inc", u"prog/sub/x/y.inc"},
        {u"main.bas", u"lib.inc", u"lib.inc"},
        {u"main.bas", u"../lib.inc", u"../lib.inc"},
        {u"prog/main.bas", u"/usr/lib/x.inc", u"/usr/lib/x.inc"},
        {u"C:\\prog\\main.bas", u"lib\\x.inc", u"C:/prog/lib/x.inc"},
        {u"prog/main.bas", u".", u"prog"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolve_include_name(c.including, u"prog/main.bas", c.name), c.path)
            << narrow(c.including) << " + " << narrow(c.name);
    // A drive root given stands for the drive prefix alone.
    const struct {
        const char16_t *name, *drive_folder, *path;
    } drive_cases[] = {
        {u"A:/lib/c.inc", u"card", u"card/lib/c.inc"},
        {u"b:\\c.inc", u"/media/card/", u"/media/card/c.inc"},
        {u"A:..\\up.inc", u"/media/card", u"/media/up.inc"},
        {u"lib/c.inc", u"/media/card", u"prog/sub/lib/c.inc"},
    };
    for (const auto& c : drive_cases)
        EXPECT_EQ(resolve_include_name(u"prog/sub/a.inc", u"prog/main.bas", c.name, c.drive_folder), c.path) << narrow(c.name);
}

// The search has to go on past a "#" that begins no directive, as in "x = 1 # 2", and must accept
// a directive on a last line without a line feed.
TEST(IncludeDirective, AProgramHasDirectivesWhenOneOfItsLinesIsOne) {
    const std::pair<const char16_t*, bool> cases[] = {
        {u"", false},
        {u"x = 1\n' #include \"a\"\nprint \"#include \\\"a\\\"\"\n", false},
        {u"x = 1 # 2\n#include \"a\"", true},
        {u"x\r\n  #Include \"a\"\r\n", true},
        {u"#include \"a\" junk\n#\n", false},
    };
    for (const auto& [source, has] : cases) EXPECT_EQ(has_include_directive(source), has) << narrow(source);
}

TEST(IncludeExpansion, NestedFilesStandInPlaceOfTheirDirectives) {
    file_set set;
    set.files[u"prog/lib/a.inc"] = u"Sub A\r\n#include \"b.inc\"\r\nEnd Sub\r\n";
    set.files[u"prog/lib/b.inc"] = u"b1\nb2";  // a last line without LF still counts
    const expanded_program program =
        expand_includes(u"prog/main.bas", u"x = 1\n#INCLUDE \"lib/a.inc\"\ny = 2\nz", set.reader());

    // Lines keep their own endings, so CR LF and LF stand mixed. A file's last line gains a line
    // feed if it has none; without it b2 would run into the "End Sub" that follows in a.inc.
    EXPECT_EQ(program.source, u"x = 1\nSub A\r\nb1\nb2\nEnd Sub\r\ny = 2\nz\n");
    EXPECT_EQ(program.files, (std::vector<text>{u"prog/main.bas", u"prog/lib/a.inc", u"prog/lib/b.inc"}));
    // Directives that were followed leave no line, but the numbers still count them: a.inc goes
    // from 1:1 to 1:3 around b.inc's two lines, and the main file goes from 1 to 3.
    EXPECT_EQ(labels(program), (std::vector<text>{u"1", u"1:1", u"2:1", u"2:2", u"1:3", u"3", u"4"}));
    EXPECT_TRUE(program.problems.empty());
}

// The expansion follows the lines the dialect calls directives, and only
// those: a tab-led "#include" is an ordinary line with or without it.
TEST(IncludeExpansion, OnlyTheDialectsDirectiveLinesAreFollowed) {
    file_set set;
    set.files[u"prog/lib.inc"] = u"y = 2\n";
    for (const char16_t* line : {u"#include \"lib.inc\"", u"  #INCLUDE \"lib.inc\" ' x", u"\t#include \"lib.inc\"",
                                 u" \t#include \"lib.inc\"", u"x #include \"lib.inc\""}) {
        SCOPED_TRACE(narrow(line));
        const expanded_program program = expand_includes(u"prog/main.bas", text(line) + u"\n", set.reader());
        // Two files means the main file and lib.inc, so the directive was followed. Comparing with
        // is_include_line ties the expansion and the dialect together, whichever way the dialect
        // decides.
        EXPECT_EQ(program.files.size() == 2, is_include_line(line));
        EXPECT_EQ(has_include_directive(line), is_include_line(line));
    }
}

TEST(IncludeExpansion, AFileIsExpandedOnceAndASecondDirectiveIsAProblem) {
    file_set set;
    set.files[u"prog/lib/b.inc"] = u"Sub B\nEnd Sub\n";
    // The two directives spell the name differently, but both resolve to prog/lib/b.inc, and the
    // resolved path is what is compared.
    const expanded_program program = expand_includes(
        u"prog/main.bas", u"#include \"lib/b.inc\"\ny = 2\n#include \"A:/lib/b.inc\"\n", set.reader());
    // The refused directive stays as a line of the source, so the problem has a line to stand on
    // and later lines keep their origins.
    EXPECT_EQ(program.source, u"Sub B\nEnd Sub\ny = 2\n#include \"A:/lib/b.inc\"\n");
    EXPECT_EQ(messages(program), (std::vector<std::string>{
                                     "prog/main.bas:3: prog/lib/b.inc was included already at prog/main.bas:1; not "
                                     "included again (its procedures would be defined twice)"}));
    EXPECT_EQ(set.reads[u"prog/lib/b.inc"], 1);
}

TEST(IncludeExpansion, AnIncludeBombExpandsEveryFileOnce) {
    // Each file includes the next twice: expanded every time, 2^15 copies of the last.
    constexpr int files = 16;
    file_set set;
    for (int k = 1; k < files; ++k) {
        const text next = u"#include \"f" + decimal_text(k + 1) + u".inc\"\n";
        // The second directive comes after the first has been expanded to its end, so the next
        // file is closed by then and the problem is a repeat, not a cycle.
        set.files[u"f" + decimal_text(k) + u".inc"] = next + u"x = " + decimal_text(k) + u"\n" + next;
    }
    set.files[u"f" + decimal_text(files) + u".inc"] = u"last = 1\n";
    const expanded_program program = expand_includes(u"main.bas", u"#include \"f1.inc\"\n", set.reader());
    EXPECT_EQ(program.files.size(), std::size_t(files) + 1);
    // Files 1 to 15 each leave their "x = " line and their second directive, which makes 30 lines;
    // the last file adds one, giving 31 = 2 * 16 - 1.
    EXPECT_EQ(program.origins.size(), std::size_t(2 * files - 1)) << "one line of each file, one directive left";
    EXPECT_EQ(program.problems.size(), std::size_t(files - 1));
    for (const include_problem& problem : program.problems) EXPECT_EQ(problem.kind, include_problem_kind::repeated);
}

TEST(IncludeExpansion, FilesLeftOutKeepTheirDirectiveLinesAndSayWhy) {
    file_set set;
    set.files[u"p/a.inc"] = u"a1\n#include \"b.inc\"\na3\n";
    // a.inc is still open when b.inc names it, which makes this a cycle. The expansion carries on
    // with b2 and then a3.
    set.files[u"p/b.inc"] = u"#include \"a.inc\"\nb2\n";
    set.files[u"p/self.inc"] = u"#include \"self.inc\"\n";
    const text main = u"#include \"missing.inc\"\n#include \"a.inc\"\n#include \"main.bas\"\n#include \"self.inc\"\n"
                      u"#include \"\"\nlast\n";
    const expanded_program program = expand_includes(u"p/main.bas", main, set.reader());

    EXPECT_EQ(program.source, u"#include \"missing.inc\"\na1\n#include \"a.inc\"\nb2\na3\n#include \"main.bas\"\n"
                              u"#include \"self.inc\"\n#include \"\"\nlast\n");
    EXPECT_EQ(messages(program),
              (std::vector<std::string>{
                  "p/main.bas:1: could not include p/missing.inc: No such file or directory",
                  "p/b.inc:1: p/a.inc is already being included (an include cycle); not included again",
                  "p/main.bas:3: p/main.bas is already being included (an include cycle); not included again",
                  "p/self.inc:1: p/self.inc is already being included (an include cycle); not included again",
                  "p/main.bas:5: could not include p: the name is empty",
              }));
    // A file that could not be read takes no index, so self.inc is file 3 after the main file,
    // a.inc and b.inc.
    EXPECT_EQ(labels(program), (std::vector<text>{u"1", u"1:1", u"2:1", u"2:2", u"1:3", u"3", u"3:1", u"5", u"6"}));
}

// A reader that knows files by identity and by the spelling the system found.
struct aliased_files {
    std::map<text, std::pair<text, text>> files;  // path to text and identity
    std::map<text, text> spelled;                 // path as written to the path found ignoring letter case
    int reads = 0;

    include_reader reader() {
        return [this](text_view written) {
            ++reads;
            const auto found_as = spelled.find(text(written));
            const text path = found_as == spelled.end() ? text(written) : found_as->second;
            const auto found = files.find(path);
            if (found == files.end()) return included_file{text(), u"No such file or directory"};
            included_file file{found->second.first, text()};
            file.identity = found->second.second;
            // found_path is filled only when the spelling differed from the one asked for; the
            // case note is expected for such a file alone.
            if (found_as != spelled.end()) file.found_path = path;
            return file;
        };
    }
};

TEST(IncludeExpansion, FilesAreToldApartByIdentityNotByPath) {
    aliased_files set;
    set.files[u"p/a.inc"] = {u"Sub A\nEnd Sub\n", u"inode 1"};
    set.files[u"p/link/a.inc"] = {u"Sub A\nEnd Sub\n", u"inode 1"};
    set.files[u"p/back.inc"] = {u"#include \"alias.bas\"\nb = 1\n", u"inode 3"};
    set.files[u"p/alias.bas"] = {u"#include \"back.inc\"\n", u"inode 9"};  // the main file by another name
    set.files[u"p/Lib/x.inc"] = {u"x = 1\n", u"inode 4"};
    set.spelled[u"p/lib/X.INC"] = u"p/Lib/x.inc";
    const text main = u"#include \"a.inc\"\n#include \"link/a.inc\"\n#include \"back.inc\"\n#include \"lib/X.INC\"\n";
    include_options options;
    // The main file does not come through the reader, so its identity has to be given here. It is
    // what shows alias.bas to be the main file, still open, although the paths differ.
    options.main_identity = u"inode 9";
    const expanded_program program = expand_includes(u"p/main.bas", main, set.reader(), options);
    // Files refused as repeats or cycles are not listed, and x.inc is listed under the path it was
    // found at, not the one written.
    EXPECT_EQ(program.files, (std::vector<text>{u"p/main.bas", u"p/a.inc", u"p/back.inc", u"p/Lib/x.inc"}));
    EXPECT_EQ(messages(program),
              (std::vector<std::string>{
                  "p/main.bas:2: p/link/a.inc was included already at p/main.bas:1; not included again (its procedures "
                  "would be defined twice)",
                  "p/back.inc:1: p/alias.bas is already being included (an include cycle); not included again",
              }));
    ASSERT_EQ(program.case_notes.size(), 1u);
    const include_case_note& note = program.case_notes.front();
    EXPECT_EQ(narrow(include_case_message(program, note)), "p/main.bas:4: \"lib/X.INC\" found as p/Lib/x.inc (letter case differs)");
    EXPECT_EQ(note.directive, u"#include \"lib/X.INC\"");
    EXPECT_EQ(program.origins[std::size_t(note.expanded_line) - 1].file, 3) << "the note stands where its file's lines begin";
}

TEST(IncludeExpansion, AProgramPastTheBoundIsNotExpanded) {
    file_set set;
    set.files[u"small.inc"] = u"s = 1\n";
    // The flag alone stands for a huge file, so the test need not build a text of that size. Other
    // paths go to the set, which counts them.
    const include_reader reader = [&set](text_view path) {
        if (path != u"big.inc") return set.reader()(path);
        included_file file;
        file.too_large = true;
        return file;
    };
    const expanded_program program =
        expand_includes(u"main.bas", u"#include \"small.inc\"\n#include \"big.inc\"\n#include \"later.inc\"\n", reader);
    ASSERT_NE(program_too_large(program), nullptr);
    EXPECT_EQ(narrow(include_problem_message(program, *program_too_large(program))),
              "main.bas:2: the whole program would pass the 268435456 characters a program may have with big.inc; it is "
              "not analysed");
    // The line already taken from small.inc is dropped too: a program past the bound gives no
    // partial source.
    EXPECT_EQ(program.source, u"");
    EXPECT_TRUE(program.origins.empty());
    EXPECT_EQ(set.reads.count(u"later.inc"), 0u) << "nothing is read after";
    EXPECT_EQ(program_too_large(expand_includes(u"main.bas", u"#include \"small.inc\"\n", reader)), nullptr);
}

TEST(IncludeExpansion, CyclesThatPathsDoNotShowEndAtTheDepthLimit) {
    // Every folder holds a.inc including "x/a.inc": the paths never repeat.
    int reads = 0;
    // No identity is given, so files are told apart by path alone, and a.inc, x/a.inc, x/x/a.inc
    // and so on all count as new.
    const include_reader reader = [&reads](text_view) {
        ++reads;
        return included_file{u"#include \"x/a.inc\"\n", text()};
    };
    const expanded_program program = expand_includes(u"main.bas", u"#include \"a.inc\"\n", reader);
    // The limit is checked before reading: the directive in the deepest file allowed is refused
    // without asking the reader.
    EXPECT_EQ(reads, max_include_depth);
    ASSERT_EQ(program.problems.size(), 1u);
    EXPECT_EQ(program.problems[0].kind, include_problem_kind::too_deep);
    // Each directive above the deepest was replaced by its file's text, so the refused one is the
    // only line left. Its file index equals the depth because the main file is 0 and each level
    // adds one file.
    EXPECT_EQ(program.origins.size(), 1u);
    EXPECT_EQ(program.origins[0].line, 1);
    EXPECT_EQ(program.origins[0].file, max_include_depth);
}

TEST(IncludeExpansion, TenThousandIncludeLines) {
    file_set set;
    set.files[u"lib.inc"] = u"Sub S\nEnd Sub\n";
    text main;
    for (int k = 0; k < 10000; ++k) main += u"#include \"lib.inc\"\n#include \"gone.inc\"\n";
    const expanded_program program = expand_includes(u"main.bas", main, set.reader());
    // 2 lines of lib.inc, 9,999 repeated directives and 10,000 failed ones make 20,001. The
    // problems are the same sum without the 2 lines.
    EXPECT_EQ(program.origins.size(), 20001u) << "lib.inc's two lines once, every other directive a line";
    EXPECT_EQ(program.problems.size(), 19999u);
    EXPECT_EQ(set.reads[u"lib.inc"], 1);
    EXPECT_EQ(set.reads[u"gone.inc"], 1) << "a failure is remembered too";
    EXPECT_EQ(program.files.size(), 2u);
}

// Whole folder names are compared, so /pq is not inside /p, nor Program inside Prog. A folder lies
// inside itself, an empty folder holds nothing, and both kinds of slash match in the drive paths.
TEST(IncludeRoots, APathLiesInsideItsFolderAndNoOther) {
    struct inside_case {
        const char16_t *path, *folder;
        bool ignore_case, inside;
    } cases[] = {
        {u"/p/a.inc", u"/p", false, true},       {u"/p/a.inc", u"/p/", false, true},
        {u"/p", u"/p", false, true},             {u"/pq/a.inc", u"/p", false, false},
        {u"/etc/passwd", u"/p", false, false},   {u"/P/a.inc", u"/p", false, false},
        {u"/x", u"/", false, true},              {u"C:/Prog/a.inc", u"c:\\prog", true, true},
        {u"C:\\Program\\a", u"C:\\Prog", true, false}, {u"D:\\a", u"C:\\", true, false},
        {u"/p/a", u"", false, false},            {u"/p", u"/p/a", false, false},
    };
    for (const inside_case& c : cases)
        EXPECT_EQ(path_lies_inside(c.path, c.folder, c.ignore_case), c.inside) << narrow(c.path) << " in " << narrow(c.folder);
}

TEST(IncludeExpansion, AProgramWithoutDirectivesIsItsOwnLines) {
    file_set set;
    const expanded_program program = expand_includes(u"m.bas", u"a\r\n\r\n\rb\r", set.reader());
    // Only a line feed ends a line. The lone CR before b belongs to the third line, and that line
    // gains the line feed it lacked.
    EXPECT_EQ(program.source, u"a\r\n\r\n\rb\r\n");
    EXPECT_EQ(labels(program), (std::vector<text>{u"1", u"2", u"3"}));
    EXPECT_EQ(expand_includes(u"m.bas", u"a\n\r", set.reader()).source, u"a\n")
        << "a last line of CRs alone is no line";
    EXPECT_TRUE(set.reads.empty());
}

}  // namespace
}  // namespace zp
