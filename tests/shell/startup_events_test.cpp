// Start-up and the event handlers over a fake desktop platform.

#include <gtest/gtest.h>

#include "files/platform_files.h"
#include "shell/report_view.h"
#include "shell/events.h"
#include "shell/file_actions.h"
#include "shell/handover.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/window_placement.h"
#include "shell_fixture.h"

namespace zp {
namespace {

using testing::fake_platform;
using testing::temporary_folder;

// Runs the real start-up and event handlers against fake_platform and checks the view's lines, the
// status lines, the dialogs and the files left behind. Handlers queued with then() run inside
// run_program(), which start() calls; once it has returned, a test may go on calling handlers
// directly with the same state and platform. Expected reports come from analysing the same source
// into a fresh line model, so the tests fix what surrounds a report (name lines, empty lines,
// order) and not the wording of the report itself.
std::vector<text> report_of(text_view source) {
    line_report_view view;
    analyse_source(source, view, build_keyword_list());
    return view.lines();
}

// Takes the first list by value and extends that copy, so the caller's list stays as it was.
std::vector<text> joined(std::vector<text> a, const std::vector<text>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Two lines, each ended by a line feed; the last line feed starts no third line, which is why the
// status line says "2 lines analysed".
const char program_a[] = "x = 1\nprint x\n";
const char program_b[] = "sub s\n  y = 2\nend sub\n";

// The folder is declared before the platform and the state, so it is built first, ready for the
// constructor body, and removed last.
class StartupAndEvents : public ::testing::Test {
protected:
    StartupAndEvents() {
        // With the program inside the temporary folder, that folder becomes the data folder, and
        // ZarnetPlus.inf is read and written there instead of in a real user's folder.
        platform.program_path = folder.file("zarnetplus");
        platform.known_folders[documents_guid] = u"/home/u/Documents/";
        folder.write("a.bas", program_a);
        folder.write("b.bas", program_b);
    }

    // Returns after the event loop has ended and the exit work, such as saving the settings, is
    // done. The exit code is dropped; tests that need it call run_program() themselves.
    void start(text_view parameter_text) { run_program(platform, parameter_text, state); }
    // Has to be called before start(), because the loop that runs the steps lies inside it.
    void then(std::function<void(shell_state&, fake_platform&)> step) { platform.loop_script.push_back(std::move(step)); }

    temporary_folder folder;
    fake_platform platform;
    shell_state state;
};

TEST_F(StartupAndEvents, StartWithoutParametersLeavesOneEmptyLine) {
    start(u"");
    EXPECT_EQ(platform.windows_opened, 1);
    EXPECT_EQ(platform.view_lines_at_loop_start, std::vector<text>{u""});
    EXPECT_TRUE(platform.status_lines.empty());
    // No settings file exists yet, so this is the default width.
    EXPECT_EQ(platform.opened_with.main_w, 700);
    EXPECT_EQ(platform.opened_with.data_folder, u"/home/u/Documents/");
    EXPECT_EQ(state.data_folder, folder.name());

    // At exit the window's geometry is saved into the data folder.
    settings expected;
    // The numbers are fake_platform's geometry. Fields not set here keep their defaults, and the
    // comparison is byte for byte, so a change to a default or to the file's layout is noticed
    // too.
    expected.main_x = 11;
    expected.main_y = 22;
    expected.main_w = 333;
    expected.main_h = 444;
    expected.data_folder = u"/home/u/Documents/";
    EXPECT_EQ(folder.read("ZarnetPlus.inf"), settings_file_bytes(expected));
}

TEST_F(StartupAndEvents, StartWithAFileShowsItsNameAndReport) {
    const text name = folder.file("a.bas");
    start(name);
    EXPECT_EQ(platform.view_lines_at_loop_start, joined({name}, report_of(text_from_bytes(program_a, -1, text_encoding::ansi))));
    ASSERT_EQ(platform.status_lines.size(), 1u);
    // rfind with position 0 can match at the very start only, so this tests for a prefix and
    // leaves open what follows "in ", the time taken.
    EXPECT_EQ(platform.status_lines[0].rfind(name + u": 2 lines analysed in ", 0), 0u) << testing::utf8(platform.status_lines[0]);
}

TEST_F(StartupAndEvents, StartWithAnUnreadableNameShowsTheReportOfAnEmptySource) {
    const text name = folder.file("missing.bas");
    start(name);
    // The name line stays although the file could not be read, and the report under it is that of
    // an empty source.
    EXPECT_EQ(platform.view_lines_at_loop_start, joined({name}, report_of(u"")));
    ASSERT_EQ(platform.status_lines.size(), 1u);
    EXPECT_EQ(platform.status_lines[0].rfind(u"could not read " + name + u": ", 0), 0u);
}

TEST_F(StartupAndEvents, LoadTwiceKeepsBothReports) {
    platform.dialog_answers = {folder.file("a.bas"), folder.file("b.bas")};
    then([](shell_state& s, fake_platform& p) { on_load_pressed(s, p); });
    then([](shell_state& s, fake_platform& p) { on_load_pressed(s, p); });
    then([](shell_state& s, fake_platform&) { on_quit_pressed(s); });
    start(u"");

    // The first empty line comes from the start without parameters. Each Load then appends the
    // file's name, an empty line and the report, below what is already there.
    std::vector<text> expected{u"", folder.file("a.bas"), u""};
    expected = joined(expected, report_of(text_from_bytes(program_a, -1, text_encoding::ansi)));
    expected = joined(expected, {folder.file("b.bas"), u""});
    expected = joined(expected, report_of(text_from_bytes(program_b, -1, text_encoding::ansi)));
    EXPECT_EQ(platform.view.lines(), expected);
    // The state keeps the source analysed last, while the view keeps both reports.
    EXPECT_EQ(state.source, text_from_bytes(program_b, -1, text_encoding::ansi));

    ASSERT_EQ(platform.dialogs_shown.size(), 2u);
    EXPECT_EQ(platform.dialogs_shown[0].kind, dialog_kind::open);
    EXPECT_EQ(platform.dialogs_shown[0].title, u"Source Code");
    // The dialog gets its folder without the trailing separator that the core's own folder names
    // carry, so it is added for the comparison.
    EXPECT_EQ(platform.dialogs_shown[0].starting_folder + folder_separator, folder.name());
    EXPECT_EQ(platform.dialogs_shown[0].proposed_name, u"");
}

TEST_F(StartupAndEvents, CancelledLoadAppendsTwoEmptyLinesAndAnalysesNothing) {
    then([](shell_state& s, fake_platform& p) { on_load_pressed(s, p); });
    then([](shell_state& s, fake_platform&) { on_close_requested(s); });
    start(u"");
    // One empty line is from the start; the cancelled Load adds its empty name and the empty line
    // after it, followed by the report of an empty source.
    EXPECT_EQ(platform.view.lines(), joined({u"", u"", u""}, report_of(u"")));
    ASSERT_EQ(platform.status_lines.size(), 1u);
    EXPECT_EQ(platform.status_lines[0].rfind(u"no file: 0 lines", 0), 0u);
}

TEST_F(StartupAndEvents, DropsClearTheView) {
    const text first = folder.file("b.bas");
    // Dropped names arrive in one text, separated by line feeds. Two are dropped here, and the
    // view ends up with the first one's report alone.
    then([&](shell_state& s, fake_platform& p) { on_files_dropped(s, p, first + u"\n" + folder.file("a.bas")); });
    then([](shell_state& s, fake_platform&) { on_quit_pressed(s); });
    start(folder.file("a.bas"));
    EXPECT_EQ(platform.view.lines(), joined({first}, report_of(text_from_bytes(program_b, -1, text_encoding::ansi))));

    // The loop is over, but the handler needs only the state and the platform. A dropped text has
    // no name line: the view starts with the report itself.
    on_text_dropped(state, platform, u"z = 3\n");
    EXPECT_EQ(platform.view.lines(), report_of(u"z = 3\n"));
    EXPECT_EQ(state.source, u"z = 3\n");
    EXPECT_EQ(platform.status_lines.back().rfind(u"dropped text: 1 line analysed", 0), 0u);
}

TEST_F(StartupAndEvents, HandOversAreHandledInOrder) {
    start(u"");
    // A payload ends in a NUL byte that its length includes. This one is the NUL alone, an empty
    // hand-over, which is shown below as "none received."
    receive_handover(state, platform, std::string(1, '\0'), 1);
    const std::string second = testing::utf8(folder.file("a.bas"));
    // The length is one more than the name's, for the closing NUL.
    receive_handover(state, platform, second + '\0', second.size() + 1);
    EXPECT_EQ(platform.forward_calls, 2);
    EXPECT_EQ(platform.posted_events, 2);
    EXPECT_TRUE(platform.view.lines() == std::vector<text>{u""}) << "receiving alone changes nothing";

    // Each event takes the oldest text still waiting: first the empty one, then a.bas. The third
    // call further down finds the queue empty.
    on_file_handed_over(state, platform);
    EXPECT_EQ(platform.view.lines(), joined({u"none received."}, report_of(u"")));
    on_file_handed_over(state, platform);
    EXPECT_EQ(platform.view.lines(), joined({folder.file("a.bas")}, report_of(text_from_bytes(program_a, -1, text_encoding::ansi))));

    const std::vector<text> before = platform.view.lines();
    on_file_handed_over(state, platform);
    EXPECT_EQ(platform.view.lines(), before) << "an event without a queued text does nothing";
}

TEST_F(StartupAndEvents, ASecondInstanceNeverTouchesTheSettings) {
    folder.write("ZarnetPlus.inf", "hand-edited\n[Windows]\nMainX=1\n");
    platform.lock_taken = true;
    // The first two attempts fail and the third is taken, so the sender has to try again rather
    // than give up.
    platform.send_attempts_until_found = 3;
    start(u"\"a b.bas\"");
    EXPECT_EQ(platform.windows_opened, 0);
    EXPECT_EQ(platform.send_attempts, 3);
    // Ten bytes: nine for the quoted name and one for the NUL. The length is passed because a
    // string built from the literal alone would stop at the NUL.
    EXPECT_EQ(platform.payloads_sent, std::vector<std::string>{std::string("\"a b.bas\"\0", 10)});
    EXPECT_EQ(folder.read("ZarnetPlus.inf"), "hand-edited\n[Windows]\nMainX=1\n");
    // The data folder was not even looked up, so the hand-over comes before any work on the
    // settings.
    EXPECT_EQ(state.data_folder, u"");
}

TEST_F(StartupAndEvents, ButtonsResizeAndSave) {
    line_report_view& view = platform.view;
    view.append_line(u"a");
    view.append_line(u"");
    state.data_folder = folder.name();

    on_blank_pressed(state);
    EXPECT_EQ(view.lines(), (std::vector<text>{u"a", u""}));
    EXPECT_FALSE(state.quit);

    platform.dialog_answers = {folder.file("saved")};
    on_save_pressed(state, platform);
    // The name without an ending gets ".txt". Every line is closed with CR LF, the empty last one
    // too, so two lines give "a\r\n\r\n".
    EXPECT_EQ(folder.read("saved.txt"), "a\r\n\r\n");
    EXPECT_EQ(platform.dialogs_shown.back().title, u"Report");
    EXPECT_EQ(platform.dialogs_shown.back().kind, dialog_kind::save);
    EXPECT_EQ(platform.status_lines, std::vector<text>{u"Saved " + folder.file("saved.txt") + u" (2 lines)"});

    on_save_pressed(state, platform);  // cancelled
    EXPECT_EQ(platform.status_lines.size(), 1u);

    // The folder "missing" does not exist, so the write fails. The ending ".csv" was given and is
    // kept, and the view's lines survive the failure.
    platform.dialog_answers = {folder.file("missing/saved.csv")};
    on_save_pressed(state, platform);
    ASSERT_EQ(platform.status_lines.size(), 2u);
    EXPECT_EQ(platform.status_lines[1].rfind(u"could not save " + folder.file("missing/saved.csv") + u": ", 0), 0u);
    EXPECT_EQ(view.lines(), (std::vector<text>{u"a", u""}));

    on_client_resized(platform, 700, 287);
    // The view is 20 narrower and 60 lower than the client area: 700 - 20 = 680 and 287 - 60 =
    // 227. The 5 by 10 area below would give negative sizes, which become 0.
    EXPECT_EQ(platform.report_width, 680);
    EXPECT_EQ(platform.report_height, 227);
    on_client_resized(platform, 5, 10);
    EXPECT_EQ(platform.report_width, 0);
    EXPECT_EQ(platform.report_height, 0);

    on_quit_pressed(state);
    EXPECT_TRUE(state.quit);
}

// A Save onto a file that a report in the view was read from is refused by
// file identity (also through a symbolic or hard link) and says so; the
// file stays. Once the view is cleared, those files are no longer sources.
TEST_F(StartupAndEvents, SaveNeverReplacesASourceOfTheShownReports) {
    // Links where the file system has them (Wine may lack symbolic ones).
    std::vector<const char*> refused{"a.bas"};
    // The error code overloads let a file system without links shorten the list of names instead
    // of throwing.
    std::error_code no_link;
    std::filesystem::create_symlink(folder.path("a.bas"), folder.path("link.bas"), no_link);
    if (!no_link) refused.push_back("link.bas");
    std::filesystem::create_hard_link(folder.path("b.bas"), folder.path("hard.bas"), no_link);
    if (!no_link) refused.push_back("hard.bas");
    // The answers are used in this order: b.bas for the Load, then one name for each Save to be
    // refused, and "report" for the Save that succeeds.
    platform.dialog_answers = {folder.file("b.bas")};
    for (const char* name : refused) platform.dialog_answers.push_back(folder.file(name));
    platform.dialog_answers.push_back(folder.file("report"));
    then([](shell_state& s, fake_platform& p) { on_load_pressed(s, p); });
    // Runs one time more than there are refused names, for that last Save. With both links made,
    // that is three refusals and four Saves.
    for (std::size_t k = 0; k <= refused.size(); ++k) then([](shell_state& s, fake_platform& p) { on_save_pressed(s, p); });
    then([](shell_state& s, fake_platform&) { on_quit_pressed(s); });
    start(folder.file("a.bas"));
    EXPECT_EQ(folder.read("a.bas"), program_a);
    EXPECT_EQ(folder.read("b.bas"), program_b);
    // One status line each for the analysis of a.bas at the start, the analysis of b.bas, and the
    // Save that worked, plus one for each refusal. With both links that makes six.
    ASSERT_EQ(platform.status_lines.size(), 3 + refused.size());
    for (const char* refused_name : refused)
        EXPECT_NE(std::find(platform.status_lines.begin(), platform.status_lines.end(),
                            u"Not saved: " + folder.file(refused_name) +
                                u" is the source of a report shown; it would be overwritten"),
                  platform.status_lines.end())
            << refused_name;
    EXPECT_EQ(platform.status_lines.back().rfind(u"Saved " + folder.file("report.txt"), 0), 0u);

    // Dropping a text clears the view, so a.bas is no longer shown there and the Save onto it goes
    // through.
    on_text_dropped(state, platform, u"x = 1\n");
    platform.dialog_answers = {folder.file("a.bas")};
    on_save_pressed(state, platform);
    EXPECT_EQ(platform.status_lines.back().rfind(u"Saved " + folder.file("a.bas"), 0), 0u)
        << "a dropped text has no source file";
}

// An installed program keeps its settings in the user's configuration
// folder; its dialogs then open in the home folder until a file is loaded,
// and in that file's folder afterwards.
TEST_F(StartupAndEvents, AnInstalledProgramsDialogsOpenWhereTheUserWorks) {
#ifdef _WIN32
    platform.program_path = u"C:\\Program Files\\ZarnetPlus\\zarnetplus.exe";
    platform.known_folders[program_files_guid] = u"C:\\Program Files\\";
    platform.known_folders[local_app_data_guid] = folder.name() + u"config\\";
    platform.known_folders[documents_guid] = folder.name() + u"home\\";
    const text settings_folder = folder.name() + u"config\\ZarnetPlus\\";
#else
    platform.program_path = u"/usr/bin/zarnetplus";
    platform.environment["XDG_CONFIG_HOME"] = folder.name() + u"config";
    platform.environment["HOME"] = folder.name() + u"home";
    const text settings_folder = folder.name() + u"config/zarnetplus/";
#endif
    // Just the outer folder is made here; the program's own folder inside it has to be made by the
    // core, or the settings file checked below could not exist.
    std::filesystem::create_directories(folder.path("config"));
    std::filesystem::create_directories(folder.path("src"));
    folder.write("src/c.bas", program_a);
    // The empty second answer cancels the Save, but its dialog is recorded all the same, and the
    // starting folder is what matters here.
    platform.dialog_answers = {folder.file("src/c.bas"), u""};
    then([](shell_state& s, fake_platform& p) { on_load_pressed(s, p); });
    then([](shell_state& s, fake_platform& p) { on_save_pressed(s, p); });
    then([](shell_state& s, fake_platform&) { on_quit_pressed(s); });
    start(u"");
    EXPECT_EQ(state.data_folder, settings_folder);
    EXPECT_TRUE(file_exists(settings_folder + u"ZarnetPlus.inf"));
    ASSERT_EQ(platform.dialogs_shown.size(), 2u);
    EXPECT_EQ(platform.dialogs_shown[0].starting_folder, folder.name() + u"home");
    EXPECT_EQ(platform.dialogs_shown[1].starting_folder, folder.file("src"));
}

TEST(LoadedFileFolder, RelativeNamesAreTakenAgainstTheCurrentFolder) {
    const struct {
        const char16_t* name;
        char16_t separator;
        const char16_t* folder;
    } cases[] = {
        {u"/home/u/src/a.bas", u'/', u"/home/u/src/"},
        {u"src/a.bas", u'/', u"/cwd/src/"},
        {u"a.bas", u'/', u"/cwd/"},
        {u"C:\\src\\a.bas", u'\\', u"C:\\src\\"},
        {u"C:\\src/sub/a.bas", u'\\', u"C:\\src\\sub\\"},
        {u"\\\\server\\share\\a.bas", u'\\', u"\\\\server\\share\\"},
        {u"sub\\a.bas", u'\\', u"D:\\cwd\\sub\\"},
    };
    // The separator picks the current folder and the path rules, so both systems' names are tested
    // on either system. In "C:\src/sub/a.bas" the mixed separators are made one kind, giving
    // "C:\src\sub\"; "sub\a.bas" is relative and gets "D:\cwd\" in front.
    for (const auto& c : cases)
        EXPECT_EQ(loaded_file_folder(c.name, c.separator == u'/' ? u"/cwd/" : u"D:\\cwd\\", c.separator), text(c.folder))
            << testing::utf8(c.name);
}

// After a Load the new report's name line stands at the top of the view;
// after a start, a drop or a hand-over, the view's first line does.
TEST_F(StartupAndEvents, TheViewShowsWhatJustHappened) {
    platform.dialog_answers = {folder.file("b.bas")};
    then([](shell_state& s, fake_platform& p) { on_load_pressed(s, p); });
    then([](shell_state& s, fake_platform&) { on_quit_pressed(s); });
    start(folder.file("a.bas"));
    const std::vector<text> lines = platform.view.lines();
    ASSERT_LT(platform.view.top_line, lines.size());
    EXPECT_EQ(platform.view.top_line, 1 + report_of(text_from_bytes(program_a, -1, text_encoding::ansi)).size());
    EXPECT_EQ(lines[platform.view.top_line], folder.file("b.bas"));
    on_files_dropped(state, platform, folder.file("a.bas"));
    EXPECT_EQ(platform.view.top_line, 0u);
}

TEST_F(StartupAndEvents, FontSizeKeysChangeTheReportFontAndAreKept) {
    then([](shell_state& s, fake_platform& p) {
        on_font_size_step(s, p, 2);
        on_font_size_step(s, p, -1);
    });
    then([](shell_state& s, fake_platform&) { on_quit_pressed(s); });
    start(u"");
    // Steps of +2 and -1 end at 13, so the size starts at 12. The hundred single steps further
    // down would reach 113 and stop at 72.
    EXPECT_EQ(platform.report_font_size, 13);
    EXPECT_NE(folder.read("ZarnetPlus.inf").find("\r\nFontSize = 13\r\n"), std::string::npos);
    for (int k = 0; k < 100; ++k) on_font_size_step(state, platform, 1);
    EXPECT_EQ(platform.report_font_size, 72);
}

TEST_F(StartupAndEvents, ASecondInstanceSendsAbsoluteNamesAndFailsWhenNotTaken) {
    platform.lock_taken = true;
    platform.base_folder = u"/home/u/other/";
    EXPECT_EQ(run_program(platform, u"demo.bas", state), 0);
    // The relative name is completed with the sender's base folder, since the receiving instance
    // may run in another one. 22 characters and the NUL make 23 bytes.
    EXPECT_EQ(platform.payloads_sent, std::vector<std::string>{std::string("/home/u/other/demo.bas\0", 23)});
    EXPECT_EQ(platform.handover_failures_reported, 0);

    fake_platform unanswered;
    unanswered.lock_taken = true;
    // 0 makes every attempt fail, so run_program() has to give up by itself, report the failure
    // once and return 1.
    unanswered.send_attempts_until_found = 0;
    shell_state second;
    EXPECT_EQ(run_program(unanswered, u"demo.bas", second), 1) << "a hand-over nobody took is a failure";
    EXPECT_EQ(unanswered.handover_failures_reported, 1);
}

TEST_F(StartupAndEvents, TheFirstInstanceFitsTheWindowAndCleansUp) {
    // The position lies right of the 1024 wide screen, and the sizes are the largest a 32-bit int
    // holds, so adding the position to the width would overflow one. The window is cut to the
    // screen less the frame allowance and moved to 0, 0.
    folder.write("ZarnetPlus.inf", "[Windows]\nMainX = 5000\nMainY = 10\nMainW = 2147483647\nMainH = 2147483647\n");
    folder.write("ZarnetPlus.inf.a1B2c3", "left by a killed write");
    platform.screens = {{0, 0, 1024, 768}};
    start(u"");
    EXPECT_EQ(platform.opened_with.main_w, 1024 - frame_allowance_width);
    EXPECT_EQ(platform.opened_with.main_h, 768 - frame_allowance_height);
    EXPECT_EQ(platform.opened_with.main_x, 0);
    EXPECT_EQ(platform.opened_with.main_y, 0);
    EXPECT_EQ(folder.read("ZarnetPlus.inf.a1B2c3"), "") << "the leftover temporary file is gone";
    // read() gives an empty string for an empty file as well, so this is the check that proves the
    // removal.
    EXPECT_FALSE(std::filesystem::exists(folder.path("ZarnetPlus.inf.a1B2c3")));
}

TEST_F(StartupAndEvents, AnAnalysisOutOfMemoryLeavesAStatusLine) {
    platform.memory_exhausted = true;
    // The view throws at the first line appended. The exception must end inside analyse_text(),
    // with the named file in the status line and the state's source still empty; the second
    // analysis shows that both objects remain usable.
    analyse_text(state, platform, u"x = 1\n", u"big.bas");
    ASSERT_EQ(platform.status_lines.size(), 1u);
    EXPECT_EQ(platform.status_lines[0], u"Out of memory while analysing big.bas");
    EXPECT_EQ(state.source, u"");
    platform.memory_exhausted = false;
    analyse_text(state, platform, u"x = 1\n", u"small.bas");
    EXPECT_EQ(platform.status_lines.back().rfind(u"small.bas: ", 0), 0u) << "the program goes on";
}

// Refuses to open the window, so that the failing branch of start-up can be run.
class no_window_platform : public fake_platform {
public:
    bool open_main_window(const settings&) override { return false; }
};

TEST(Startup, NoWindowMeansNoLoopAndNoSettingsWritten) {
    temporary_folder folder;
    no_window_platform platform;
    platform.program_path = folder.file("zarnetplus");
    platform.loop_script.push_back([](shell_state& s, fake_platform&) { s.source = u"ran"; });
    shell_state state;
    run_program(platform, u"", state);
    // The scripted step would have set the source to "ran", so an empty source shows that the loop
    // was not entered. The empty folder shows that nothing was saved at exit.
    EXPECT_EQ(state.source, u"");
    EXPECT_TRUE(folder.entries().empty());
}

}  // namespace
}  // namespace zp
