// End to end under Wine: starts zarnetplus.exe in program folders of its
// own, drives it from outside through its windows (WM_GETTEXT, BM_CLICK, the
// file dialogs, WM_COPYDATA, WM_CLOSE) and compares what it shows and writes
// with what the analysis and the settings rules give for the same input.
// Also has two helper modes for the screenshot check (see main).

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/dialect.h"
#include "shell/report_view.h"
#include "shell/data_folder.h"
#include "desktop/win32/known_folder_path.h"
#include "files/platform_files.h"
#include "files/report_file.h"
#include "shell/settings.h"
#include "shell/window_placement.h"
#include "files/source_file.h"
#include "tests/win32/driver_support.h"

namespace zp::testing {

// Set by main from the command line before a test or a helper mode runs. The tests work on copies
// of both files, so the build tree stays as it is.
std::wstring program_under_test;  // zarnetplus.exe as built
std::wstring example_source;      // a source file of the project

namespace {

// Replacing single bytes is sound in UTF-8, where the bytes of a character beyond ASCII are all 80
// or more and so cannot equal a slash.
std::wstring windows_path(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return wide(text_from_bytes(path, -1, text_encoding::utf8));
}

// A failed read gives a marker text in place of a test failure, so a polling condition can call
// this before the program has written the file. read_file_in_chunks reports success as an empty
// text.
std::string file_bytes(text_view name) {
    std::string bytes;
    if (!read_file_in_chunks(name, [&](std::string_view chunk) { bytes.append(chunk); }).empty()) return "(unreadable)";
    return bytes;
}

// Built once and shared by the tests; one that needs further words adds them to a copy.
const keyword_list& keywords() {
    static const keyword_list list = build_keyword_list();
    return list;
}

// What the view shows after the first line and the analysis of that file.
text expected_view(text_view first_line, text_view source_name) {
    // The expectation comes from the same view and analysis code that is linked into this driver,
    // so the tests check that the program shows that result, not that the analysis is right. This
    // opens the source file, so it has to run before a program that reads the same file is
    // started.
    line_report_view view;
    view.append_line(first_line);
    analyse_source(read_source_file(source_name).source, view, keywords());
    return view.whole_text();
}

// The folder that default_settings expects as the data folder.
text documents_folder() { return known_folder_path(documents_guid); }

// Ends in a backslash, so that callers append names directly, as with the folder of the fixture.
text local_app_data() {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD size = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH);
    return from_wide(buffer, size) + u"\\";
}

// Expects the folder without a trailing backslash. Failures are passed over, so a folder that does
// not exist is no error; the settings test calls it for a data folder that may be absent.
void remove_tree(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // Without this the recursion would go into the folder itself and its parent.
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) remove_tree(path);
            else DeleteFileW(path.c_str());
        } while (FindNextFileW(search, &found));
        // Closed before the removal, since an open search can keep the folder in use.
        // RemoveDirectoryW takes empty folders alone, which is why the contents go first.
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

// A program folder holding a copy of zarnetplus.exe and the test sources.
struct program_folder_fixture : ::testing::Test {
    // Gives each test a fresh folder, so no settings file or marker of one test reaches the next.
    // A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        static int serial = 0;
        wchar_t temporary[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temporary);
        // Process id and serial keep the names apart between runs and between tests. The spaces in
        // the name make the tests cover paths that need quotes.
        folder = from_wide(temporary, wcslen(temporary)) + u"zp e2e " + decimal_text(GetCurrentProcessId()) + u"_" +
                 decimal_text(++serial) + u"\\";
        // Creation fails when the folder exists already, so leftovers of another run are not taken
        // for a fresh folder.
        ASSERT_TRUE(CreateDirectoryW(wide(folder).c_str(), nullptr));
        program = folder + u"zarnetplus.exe";
        ASSERT_TRUE(CopyFileW(program_under_test.c_str(), wide(program).c_str(), FALSE));
        // The sources lie outside the dialogs' starting folder, whose listing
        // may hold a shown file open for a moment.
        ASSERT_TRUE(CreateDirectoryW(wide(folder + u"sources").c_str(), nullptr));
        demo = folder + u"sources\\demo.bas";
        ASSERT_TRUE(CopyFileW(example_source.c_str(), wide(demo).c_str(), FALSE));
        second = folder + u"sources\\second.bas";
        // Success is an empty error text. The source has four lines, a number the hand-over test
        // expects to find in the status line.
        ASSERT_EQ(write_whole_file(second, "sub greet(who$)\r\n  print \"hi \"; who$\r\nend sub\r\ngreet \"you\"\r\n"), u"");
    }
    // Runs after the test body, whose running_program objects are gone by then, so the copied
    // program is no longer in use. The trailing backslash is cut off for remove_tree.
    void TearDown() override { remove_tree(wide(folder.substr(0, folder.size() - 1))); }

    // The arguments go onto the command line as they are, so callers put quotes around a path. The
    // program ends with the returned object at the latest, also when a failed ASSERT leaves the
    // test early.
    std::unique_ptr<running_program> start(text_view arguments) const {
        return std::make_unique<running_program>(wide(program), wide(arguments), wide(folder));
    }
    // Presses Quit and waits for the end with exit code 0.
    static void quit(const running_program& running, HWND main) {
        press(button(main, L"Quit"));
        // A value the program is not expected to return, so an exit code that was never filled in
        // does not pass as success.
        DWORD exit_code = 99;
        // A failed ASSERT leaves this function, not the calling test, which goes on with its next
        // line.
        ASSERT_TRUE(running.ended(&exit_code));
        EXPECT_EQ(exit_code, 0u);
    }
    // Returns the last text read, matching or not, so that the caller's comparison prints what the
    // window really showed after the wait of up to 30 seconds.
    static text wait_for_view(HWND main, text_view expected) {
        text shown;
        wait_until([&] { return (shown = window_text(report_control(main))) == expected; });
        return shown;
    }
    // The status line, for failure messages.
    static std::string status(HWND main) {
        // The status line is found as the first Static child of the main window.
        return "status line: " + utf8_bytes(window_text(FindWindowExW(main, nullptr, L"Static", nullptr)));
    }

    text folder, program, demo, second;
};

// What a program started without a settings file is expected to write when it ends.
settings default_settings() {
    settings values;
    values.data_folder = documents_folder();
    return values;
}

// The first instance runs through the whole test. Each later start hands its argument over to it
// and ends with code 0, and the view of the first instance then shows the new report in place of
// the old one.
TEST_F(program_folder_fixture, first_start_hand_overs_and_quit) {
    // Expectations first: the driver must not hold a source open (no sharing)
    // while the program reads it.
    const text demo_view = expected_view(demo, demo), second_view = expected_view(second, second);
    const text none = expected_view(u"none received.", u"none received.");

    const auto first = start(u"\"" + demo + u"\"");
    HWND main = first->main_window();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(wait_for_view(main, demo_view), demo_view) << "a quoted path with spaces is the first line, then its report";

    const auto handing_over = start(u"\"" + second + u"\"");
    DWORD exit_code = 99;
    ASSERT_TRUE(handing_over->ended(&exit_code)) << "the second instance ends after the hand-over";
    EXPECT_EQ(exit_code, 0u);
    EXPECT_EQ(wait_for_view(main, second_view), second_view);
    // Has to be checked while the first instance still runs, because that one writes the file when
    // it quits.
    EXPECT_FALSE(file_exists(folder + u"ZarnetPlus.inf")) << "a second instance writes no settings";

    // A hand-over without an argument shows "none received." as its first line.
    const auto blank = start(u"");
    ASSERT_TRUE(blank->ended(&exit_code));
    EXPECT_EQ(wait_for_view(main, none), none);

    quit(*first, main);
    // The program is gone at this point, so the file is complete and can be compared byte for
    // byte.
    EXPECT_EQ(file_bytes(folder + u"ZarnetPlus.inf"), settings_file_bytes(default_settings()))
        << "an unmoved window gives back the geometry it was opened with";
}

// A program whose analysis takes a second or two and whose report is
// short (the lines name nothing), so that the control's layout of a long
// report does not stretch the test.
std::string long_program() {
    std::string program;
    // Long enough that the window sees it analysing on a fast machine too; numbers only, so that its report stays short.
    const std::string line = "  print 12 + 34 * 56 : print 78 / 90 - 11 * 22 + 33\n";
    // A line has 52 bytes, so the text comes to 156,000,000 bytes; reserving them spares the
    // repeated copying of a growing string.
    program.reserve(line.size() * 3000000);
    for (int k = 0; k < 3000000; ++k) program += line;
    return program;
}

// The fragment stands in the status line while an analysis runs, behind the name of the source.
bool shows_progress(HWND main) {
    return window_text(FindWindowExW(main, nullptr, L"Static", nullptr)).find(u": analysing, ") != text::npos;
}

TEST_F(program_folder_fixture, a_hand_over_during_a_long_analysis_is_shown_after_it) {
    const text big = folder + u"sources\\big.bas";
    // Written before the start, as the program gets the path on its command line and reads it at
    // once.
    ASSERT_EQ(write_whole_file(big, long_program()), u"");
    const text second_view = expected_view(second, second);
    const auto first = start(u"\"" + big + u"\"");
    HWND main = first->main_window();
    ASSERT_NE(main, nullptr);
    // The window answers while the analysis runs, and shows how far it is.
    EXPECT_TRUE(wait_until([&] { return shows_progress(main); })) << status(main);
    // Started once progress has been seen, so that the hand-over reaches a window whose analysis
    // is under way.
    const auto handing_over = start(u"\"" + second + u"\"");
    DWORD exit_code = 99;
    ASSERT_TRUE(handing_over->ended(&exit_code));
    EXPECT_EQ(exit_code, 0u);
    EXPECT_EQ(wait_for_view(main, second_view), second_view) << status(main);
    // A find result of 0 means the status line begins with this text; what follows it is left
    // open. The name is that of the second source, so the long one no longer holds the line.
    EXPECT_EQ(status(main).find("status line: " + utf8_bytes(second) + ": 4 lines analysed"), 0u)
        << status(main);
    quit(*first, main);
}

TEST_F(program_folder_fixture, a_keyword_file_beside_the_program_is_used_and_named) {
    const text keyword_file = folder + u"sources\\.zarnetplus-keywords";
    // The file lies in the folder of the source, not in that of zarnetplus.exe. Two words share
    // one line here, and the expected list below holds just these two beyond the built-in ones.
    ASSERT_EQ(write_whole_file(keyword_file, "' newer versions\r\nINC Framebuffer\r\n"), u"");
    const text newer = folder + u"sources\\newer.bas";
    ASSERT_EQ(write_whole_file(newer, "Dim total\r\nINC total\r\nFramebuffer create\r\n"), u"");
    // A copy, so the words added here do not reach the list shared with the other tests.
    keyword_list with_file = keywords();
    add_keyword(with_file, u"inc");
    add_keyword(with_file, u"framebuffer");
    line_report_view expected;
    expected.append_line(newer);
    analyse_source(read_source_file(newer).source, expected, with_file);
    // Guards the test itself: if INC still stood in the expected report, the added word would have
    // had no effect and the comparison below would prove nothing.
    ASSERT_EQ(expected.whole_text().find(u"INC"), text::npos);

    const auto first = start(u"\"" + newer + u"\"");
    HWND main = first->main_window();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(wait_for_view(main, expected.whole_text()), expected.whole_text()) << status(main);
    const std::string shown = status(main);
    EXPECT_EQ(shown.find("status line: " + utf8_bytes(newer) + ": 3 lines analysed"), 0u) << shown;
    EXPECT_NE(shown.find("; keywords of " + utf8_bytes(keyword_file)), std::string::npos) << shown;
    quit(*first, main);
}

// Waits for the progress text first, since a Quit before the analysis had begun would not test the
// case.
TEST_F(program_folder_fixture, quit_during_a_long_analysis_ends_the_program_at_once) {
    const text big = folder + u"sources\\big.bas";
    ASSERT_EQ(write_whole_file(big, long_program()), u"");
    const auto first = start(u"\"" + big + u"\"");
    HWND main = first->main_window();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(wait_until([&] { return shows_progress(main); })) << status(main);
    // Looked up before the clock starts, so the time measured is that of the program ending.
    HWND quit_button = button(main, L"Quit");
    const auto pressed = std::chrono::steady_clock::now();
    // The presses are posted, not sent, so several may still be queued when the first one takes
    // effect; the program must end in order all the same.
    for (int k = 0; k < 20; ++k) press(quit_button);
    DWORD exit_code = 99;
    ASSERT_TRUE(first->ended(&exit_code));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressed);
    EXPECT_LT(took.count(), 1000) << "ended " << took.count() << " ms after Quit";
    EXPECT_EQ(exit_code, 0u);
    // Ending in the middle of an analysis still writes the settings.
    EXPECT_EQ(file_bytes(folder + u"ZarnetPlus.inf"), settings_file_bytes(default_settings()));
}

// The file-name field of a common file dialog.
HWND dialog_name_field(HWND dialog) {
    // Tries the control with id 0x47c first and takes the edit field inside it, or the control
    // itself when it has no direct Edit child. Otherwise the control with id 0x480 is used; it may
    // be null, which answer_dialog checks.
    if (HWND combo = GetDlgItem(dialog, 0x47c)) {
        if (HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr)) return edit;
        return combo;
    }
    return GetDlgItem(dialog, 0x480);
}

// Waits for the dialog of that title, types the name and presses OK.
bool answer_dialog(DWORD process, const wchar_t* title, text_view name) {
    // Looked up by process as well as title, so a dialog of another program is not answered.
    // #32770 is the window class Windows gives to dialogs.
    HWND dialog = nullptr;
    if (!wait_until([&] { return (dialog = find_process_window(process, L"#32770", title)); })) return false;
    HWND field = dialog_name_field(dialog);
    if (!field) return false;
    const std::wstring typed = wide(name);
    DWORD_PTR ignored = 0;
    // Sent and not posted, because the system carries the text of WM_SETTEXT into the other
    // process during a send; the string also has to live until the call returns.
    SendMessageTimeoutW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()), SMTO_ABORTIFHUNG, 10000,
                        &ignored);
    press(GetDlgItem(dialog, IDOK));
    // True once the dialog is gone. If it stays open, for example because the name was not
    // accepted, the wait runs out and the result is false.
    return wait_until([&] { return !IsWindow(dialog); });
}

TEST_F(program_folder_fixture, load_and_save_through_the_dialogs) {
    // Read ahead of the start so that this process does not open the files while the program may
    // be reading them.
    const text demo_source = read_source_file(demo).source, second_source = read_source_file(second).source;
    const auto running = start(u"");
    HWND main = running->main_window();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(wait_for_view(main, u""), u"") << "one empty line";

    // Presses the three buttons captioned with a space, picked by index. The expected text has
    // nothing from them, so they must leave the view alone.
    for (int blank = 0; blank < 3; ++blank) press(button(main, L" ", blank));
    press(button(main, L"Load"));
    ASSERT_TRUE(answer_dialog(running->id(), L"Source Code", demo));
    // Built up in step with the program: the empty line of the start, then for each Load the name,
    // an empty line and the report. A start with an argument has no empty line after the name.
    line_report_view expected;
    expected.append_line(u"");
    expected.append_line(demo);
    expected.append_line(u"");
    analyse_source(demo_source, expected, keywords());
    EXPECT_EQ(wait_for_view(main, expected.whole_text()), expected.whole_text()) << status(main);

    press(button(main, L"Load"));
    ASSERT_TRUE(answer_dialog(running->id(), L"Source Code", second));
    expected.append_line(second);
    expected.append_line(u"");
    analyse_source(second_source, expected, keywords());
    EXPECT_EQ(wait_for_view(main, expected.whole_text()), expected.whole_text()) << "Load keeps the first report, "
                                                                                 << status(main);

    const text saved = folder + u"saved report";
    // Longer than the new report, so that a save which did not cut the old file would leave some
    // of these letters at the end.
    ASSERT_EQ(write_whole_file(saved + u".txt", std::string(200000, 'o')), u"");
    press(button(main, L"Save"));
    ASSERT_TRUE(answer_dialog(running->id(), L"Report", saved));
    // Polled, since the dialog may close before the file is written. The text of the view has no
    // line end after its last line; the file does.
    EXPECT_TRUE(wait_until([&] { return file_bytes(saved + u".txt") == ansi_bytes(expected.whole_text()) + "\r\n"; }))
        << "\".txt\" appended, the old longer file replaced, ANSI with CR LF";

    press(button(main, L"Save"));
    // A name that has an extension keeps it; ".txt" is added to the bare name alone.
    ASSERT_TRUE(answer_dialog(running->id(), L"Report", folder + u"notes.csv"));
    EXPECT_TRUE(wait_until([&] { return file_bytes(folder + u"notes.csv") == ansi_bytes(expected.whole_text()) + "\r\n"; }));

    PostMessageW(main, WM_CLOSE, 0, 0);
    DWORD exit_code = 99;
    ASSERT_TRUE(running->ended(&exit_code)) << "the close box ends the program";
    EXPECT_EQ(exit_code, 0u);
    EXPECT_EQ(file_bytes(folder + u"ZarnetPlus.inf"), settings_file_bytes(default_settings()));
}

// The stored width and height are those of the client area. The view is 20 narrower and 60 lower
// than that area, so 600 by 300 gives a view of 580 by 240.
TEST_F(program_folder_fixture, settings_geometry_and_resizing) {
    settings stored;
    stored.main_x = 150;
    stored.main_y = 120;
    stored.main_w = 600;
    stored.main_h = 300;
    stored.font_size = 10;
    // A value other than the default, which the program must write back unchanged at the end.
    stored.data_folder = u"C:\\kept as read\\";
    ASSERT_EQ(write_whole_file(folder + u"ZarnetPlus.inf", settings_file_bytes(stored)), u"");

    const auto running = start(u"");
    HWND main = running->main_window();
    ASSERT_NE(main, nullptr);
    HWND view = report_control(main);
    const auto client_size = [](HWND window) {
        RECT area{};
        GetClientRect(window, &area);
        return std::pair<LONG, LONG>(area.right, area.bottom);
    };
    // The view is measured with its border, which the client size would leave out.
    const auto outer_size = [](HWND window) {
        RECT area{};
        GetWindowRect(window, &area);
        return std::pair<LONG, LONG>(area.right - area.left, area.bottom - area.top);
    };
    EXPECT_EQ(client_size(main), (std::pair<LONG, LONG>(600, 300)));
    EXPECT_EQ(outer_size(view), (std::pair<LONG, LONG>(580, 240)));

    RECT frame{};
    GetWindowRect(main, &frame);
    // The frame keeps its thickness, so adding 100 and 50 to the outer size adds the same to the
    // client area: 700 by 350, and a view of 680 by 290.
    SetWindowPos(main, nullptr, 0, 0, frame.right - frame.left + 100, frame.bottom - frame.top + 50,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(wait_until([&] { return outer_size(view) == std::pair<LONG, LONG>(680, 290); }));
    ShowWindow(main, SW_MINIMIZE);
    wait_until([&] { return IsIconic(main) != FALSE; });
    press(button(main, L" "));  // a round trip through the loop after the minimising
    Sleep(300);
    EXPECT_EQ(outer_size(view), (std::pair<LONG, LONG>(680, 290))) << "minimising leaves the view alone";
    ShowWindow(main, SW_RESTORE);
    // Never smaller than six whole buttons and the status line.
    SetWindowPos(main, nullptr, 0, 0, 100, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The request of 100 by 40 is raised to a client area of 590 by 60, which leaves the view 590
    // - 20 = 570 wide and 60 - 60 = 0 high.
    EXPECT_TRUE(wait_until([&] { return client_size(main) == std::pair<LONG, LONG>(590, 60); }));
    EXPECT_TRUE(wait_until([&] { return outer_size(view) == std::pair<LONG, LONG>(570, 0); }));
    // Back to the first outer size, so that the settings written at the end can equal the stored
    // ones.
    SetWindowPos(main, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(wait_until([&] { return outer_size(view) == std::pair<LONG, LONG>(580, 240); }));

    quit(*running, main);
    EXPECT_EQ(file_bytes(folder + u"ZarnetPlus.inf"), settings_file_bytes(stored));
}

// A hand-edited huge and off-screen geometry is fitted into the screen, the
// whole window on it, and an impossible font size is the default; the
// fitted values are what the program writes back.
TEST_F(program_folder_fixture, stored_geometry_is_fitted_into_the_screen) {
    // The work area leaves out the taskbar, so the window must stay clear of that too.
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    // The first case has the largest 32-bit sizes and a far position. In the second, MainX is
    // 10^20, more than 64 bits hold, and the width, height and font size are missing.
    for (const char* stored : {"[Windows]\r\nMainX = 5000\r\nMainY = 100\r\nMainW = 2147483647\r\n"
                               "MainH = 2147483647\r\nFontSize = 1000000\r\n",
                               "[Windows]\r\nMainX = 100000000000000000000\r\nMainY = 900\r\n"}) {
        SCOPED_TRACE(stored);
        ASSERT_EQ(write_whole_file(folder + u"ZarnetPlus.inf", stored), u"");
        const auto running = start(u"");
        HWND main = running->main_window();
        ASSERT_NE(main, nullptr);
        RECT frame{};
        GetWindowRect(main, &frame);
        EXPECT_GE(frame.left, work.left);
        EXPECT_GE(frame.top, work.top);
        EXPECT_LE(frame.right, work.right);
        EXPECT_LE(frame.bottom, work.bottom);
        quit(*running, main);

        const std::string bytes = file_bytes(folder + u"ZarnetPlus.inf");
        EXPECT_NE(bytes.find("\r\nFontSize = 12\r\n"), std::string::npos) << bytes;
        const settings written = settings_from_bytes(bytes);
        EXPECT_GE(written.main_x, work.left);
        // The stored width is that of the client area, so the allowance for the frame is added
        // before the comparison with the edge of the screen.
        EXPECT_LE(written.main_x + written.main_w + frame_allowance_width, work.right);
        EXPECT_GE(written.main_y, work.top);
        EXPECT_LE(written.main_y + written.main_h + frame_allowance_height, work.bottom);
    }
}

// Save onto the file the shown report was read from is refused and the
// status line says why; the source stays.
TEST_F(program_folder_fixture, save_never_replaces_the_source_shown) {
    const std::string before = file_bytes(demo);
    // Read before the program starts: it opens the source without sharing.
    const text shown = expected_view(demo, demo);
    const auto running = start(u"\"" + demo + u"\"");
    HWND main = running->main_window();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(wait_for_view(main, shown), shown);
    press(button(main, L"Save"));
    // The dialog itself accepts the name and closes; the refusal comes afterwards, in the status
    // line.
    ASSERT_TRUE(answer_dialog(running->id(), L"Report", demo));
    const text refusal = u"Not saved: " + demo + u" is the source of a report shown; it would be overwritten";
    EXPECT_TRUE(wait_until([&] { return window_text(FindWindowExW(main, nullptr, L"Static", nullptr)) == refusal; }))
        << status(main);
    // Compared after the refusal has appeared, when the program has made its decision, so the
    // check does not come too early.
    EXPECT_EQ(file_bytes(demo), before);
    quit(*running, main);
}

// The view shows the top of the report after a start, and after a Load the
// new report from its name line.
TEST_F(program_folder_fixture, the_view_shows_what_just_happened) {
    std::string lines;
    // Each line names a variable of its own, v0 = 0 to v399 = 399, which makes the report long
    // enough to scroll.
    for (int k = 0; k < 400; ++k) lines += "v" + std::to_string(k) + " = " + std::to_string(k) + "\r\n";
    const text long_source = folder + u"sources\\long.bas";
    ASSERT_EQ(write_whole_file(long_source, lines), u"");
    const text long_view = expected_view(long_source, long_source);
    const auto running = start(u"\"" + long_source + u"\"");
    HWND main = running->main_window();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(wait_for_view(main, long_view), long_view);
    HWND view = report_control(main);
    EXPECT_EQ(SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    // Lines are numbered from 0, so the count before the Load is the number of the first line
    // added: after 10 lines, numbered 0 to 9, the name gets number 10.
    const LRESULT name_line = SendMessageW(view, EM_GETLINECOUNT, 0, 0);
    press(button(main, L"Load"));
    ASSERT_TRUE(answer_dialog(running->id(), L"Source Code", long_source));
    EXPECT_TRUE(wait_until([&] { return SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0) == name_line; }))
        << "first visible line " << SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0) << ", name line " << name_line;
    quit(*running, main);
}

// A program under Program Files keeps its settings in the user's own
// folder, never beside itself; the file an earlier version left there is
// read once and stays as it was.
TEST_F(program_folder_fixture, an_installed_program_keeps_its_settings_in_the_users_folder) {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD size = GetEnvironmentVariableW(L"ProgramFiles", buffer, MAX_PATH);
    ASSERT_GT(size, 0u);
    const text installed = from_wide(buffer, size) + u"\\ZarnetPlus test " + decimal_text(GetCurrentProcessId()) + u"\\";
    ASSERT_TRUE(CreateDirectoryW(wide(installed).c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(wide(program).c_str(), wide(installed + u"zarnetplus.exe").c_str(), FALSE));
    const std::string earlier = "[Windows]\r\nMainW = 640\r\n";
    ASSERT_EQ(write_whole_file(installed + u"ZarnetPlus.inf", earlier), u"");
    const text user_file = local_app_data() + u"ZarnetPlus\\ZarnetPlus.inf";
    // Removed so that the first run has no file of the user's and must take its settings from the
    // one beside the program.
    DeleteFileW(wide(user_file).c_str());
    // Two runs: the first takes MainW = 640 from the earlier file and writes it to the user's
    // folder, and the second must keep it.
    for (int run = 0; run < 2; ++run) {
        // Lives for one round of the loop, so the first instance has ended before the second
        // starts and nothing is handed over.
        running_program running(wide(installed + u"zarnetplus.exe"), L"", wide(folder));
        HWND main = running.main_window();
        ASSERT_NE(main, nullptr);
        quit(running, main);
    }
    // Compared as bytes, so even a rewrite with the same meaning would fail.
    EXPECT_EQ(file_bytes(installed + u"ZarnetPlus.inf"), earlier);
    EXPECT_EQ(settings_from_bytes(file_bytes(user_file)).main_w, 640);
    DeleteFileW(wide(user_file).c_str());
    remove_tree(wide(installed.substr(0, installed.size() - 1)));
}

// Each case sets up the folder anew, starts and quits the program, and then looks where the
// settings file went.
TEST_F(program_folder_fixture, settings_file_goes_where_the_data_folder_rules_say) {
    struct placement {
        const char* what;
        bool marker, editor, marker_is_folder, data_subfolder;
        bool in_local_app_data;  // otherwise relative to the program folder
        // A null pointer stands for no settings file at all, while an empty text means the program
        // folder itself.
        const char16_t* subfolder;
    };
    const placement cases[] = {
        {"neither", false, false, false, false, false, u""},
        {"marker alone", true, false, false, false, false, u""},
        {"marker and editor", true, true, false, true, false, u"data\\"},
        {"editor alone", false, true, false, false, true, u"vorn\\Zarnet\\"},
        {"marker folder and editor", false, true, true, false, true, u"vorn\\Zarnet\\"},
        {"marker and editor, no data folder", true, true, false, false, false, nullptr},
    };
    const text editor_folder = local_app_data() + u"vorn\\Zarnet\\";
    // CreateDirectoryW makes one level at a time, so the parent comes first. The results are not
    // checked, as the folders may exist already.
    CreateDirectoryW(wide(local_app_data() + u"vorn").c_str(), nullptr);
    CreateDirectoryW(wide(editor_folder).c_str(), nullptr);
    for (const placement& rule : cases) {
        SCOPED_TRACE(rule.what);
        // Clears what the case before left behind. The marker is removed in two ways because it
        // may be a file or a folder, and each call fails harmlessly on the other kind.
        DeleteFileW(wide(editor_folder + u"ZarnetPlus.inf").c_str());
        DeleteFileW(wide(folder + u"ZarnetPlus.inf").c_str());
        DeleteFileW(wide(folder + u"portable.inf").c_str());
        RemoveDirectoryW(wide(folder + u"portable.inf").c_str());
        DeleteFileW(wide(folder + u"Zarnet.exe").c_str());
        remove_tree(wide(folder + u"data"));
        // Marker and editor are empty files, as their presence is all the cases differ in.
        if (rule.marker) {
            ASSERT_EQ(write_whole_file(folder + u"portable.inf", ""), u"");
        }
        if (rule.marker_is_folder) {
            ASSERT_TRUE(CreateDirectoryW(wide(folder + u"portable.inf").c_str(), nullptr));
        }
        if (rule.editor) {
            ASSERT_EQ(write_whole_file(folder + u"Zarnet.exe", ""), u"");
        }
        if (rule.data_subfolder) {
            ASSERT_TRUE(CreateDirectoryW(wide(folder + u"data").c_str(), nullptr));
        }

        const auto running = start(u"");
        HWND main = running->main_window();
        ASSERT_NE(main, nullptr);
        quit(*running, main);
        // With marker and editor but no data folder, the program still runs and quits normally; it
        // just leaves no settings file.
        if (!rule.subfolder) {
            EXPECT_FALSE(file_exists(folder + u"ZarnetPlus.inf"));
            EXPECT_FALSE(file_exists(folder + u"data\\ZarnetPlus.inf"));
            continue;
        }
        const text expected_file =
            (rule.in_local_app_data ? local_app_data() : folder) + rule.subfolder + u"ZarnetPlus.inf";
        EXPECT_EQ(file_bytes(expected_file), settings_file_bytes(default_settings()));
    }
    remove_tree(wide(local_app_data() + u"vorn"));
}

// Sends a WM_COPYDATA of that stated size from this process; true when the
// receiver handled it.
bool send_copy_data(HWND main, const void* data, DWORD size) {
    COPYDATASTRUCT record{};
    // The stated size may be smaller than the data, which is how the test sends a path that is cut
    // short. The system copies that many bytes for the receiver, and the buffer can go once the
    // call returns.
    record.cbData = size;
    record.lpData = const_cast<void*>(data);
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record), SMTO_ABORTIFHUNG, 60000,
                               &ignored) != 0;
}

TEST_F(program_folder_fixture, malformed_hand_overs_are_read_within_their_bounds) {
    const text none = expected_view(u"none received.", u"none received.");
    const text second_view = expected_view(second, second);
    // Without ".bas" the path names no file, so its view differs from that of the whole path and
    // shows which of the two was read.
    const text cut = second.substr(0, second.size() - 4);
    const text cut_view = expected_view(cut, cut);
    const auto running = start(u"");
    HWND main = running->main_window();
    ASSERT_NE(main, nullptr);

    // No data at all gives the same view as a start without an argument.
    send_copy_data(main, nullptr, 0);
    EXPECT_EQ(wait_for_view(main, none), none);

    const std::string unterminated = utf8_bytes(second);
    send_copy_data(main, unterminated.data(), static_cast<DWORD>(unterminated.size()));
    EXPECT_EQ(wait_for_view(main, second_view), second_view) << "no zero byte: the stated size ends the text";

    const std::string padded = unterminated + '\0' + "garbage beyond the zero";
    // This one names the file already shown, so its view would be no different and is not waited
    // for. The next send takes the last four characters off the path, and its view proves that
    // both were dealt with.
    send_copy_data(main, padded.data(), static_cast<DWORD>(padded.size()));
    send_copy_data(main, padded.data(), static_cast<DWORD>(unterminated.size() - 4));
    EXPECT_EQ(wait_for_view(main, cut_view), cut_view);

    // Wine 8 delivers no WM_COPYDATA of more than about 1 MB between
    // processes (the sender times out), so the 10 MB case runs in-process in
    // win32_layer_tests through the same window callback.
    const std::string huge(1u << 20, 'x');
    EXPECT_TRUE(send_copy_data(main, huge.data(), static_cast<DWORD>(huge.size())));
    // The name of the source is empty here, while the first line is the whole text of 1,048,576
    // letters.
    const text expected = expected_view(text(huge.size(), u'x'), u"");
    // Polling the length is cheap; fetching over a million characters at each try would not be.
    // The text itself is compared once, after the length fits.
    const auto text_length = [&] {
        DWORD_PTR length = 0;
        SendMessageTimeoutW(report_control(main), WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 60000, &length);
        return length;
    };
    EXPECT_TRUE(wait_until([&] { return text_length() == expected.size(); }))
        << status(main);
    EXPECT_EQ(window_text(report_control(main)), expected);
    quit(*running, main);
}

}  // namespace
}  // namespace zp::testing

namespace {

// --show-report SOURCE: starts a copy of the program on SOURCE, waits for its
// report and prints the report view's screen rectangle as "WxH+X+Y"; the
// program keeps running. --quit: presses Quit of the running program and
// waits for it to end. Both exit 0 on success.
int show_report(const std::wstring& source) {
    using namespace zp;
    using namespace zp::testing;
    wchar_t temporary[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temporary);
    const std::wstring folder = std::wstring(temporary) + L"zp_screenshot";
    // The result is not checked because the folder may remain from an earlier run.
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring program = folder + L"\\zarnetplus.exe";
    if (!CopyFileW(program_under_test.c_str(), program.c_str(), FALSE)) return 1;
    // Worked out before the program starts, for the same reason as in the tests: both would open
    // the source.
    const text expected = expected_view(from_wide(source), from_wide(source));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::wstring command_line = L"\"" + program + L"\" \"" + source + L"\"";
    // Started directly and not as a running_program, whose destructor would end the program that
    // has to stay open for the screenshot.
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &info))
        return 1;
    HWND main = nullptr;
    const bool shown = wait_until([&] {
        main = find_process_window(info.dwProcessId, L"ZarnetPlusMainWindow", L"Zarnet Plus");
        return main && window_text(report_control(main)) == expected;
    });
    // Closing the handles gives up this process's hold on the program; it does not end it.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    if (!shown) return 1;
    SetForegroundWindow(main);
    Sleep(500);  // let the control paint
    RECT area{};
    GetWindowRect(report_control(main), &area);
    // A view from (10, 20) to (590, 260) prints as 580x240+10+20.
    std::printf("%ldx%ld+%ld+%ld\n", area.right - area.left, area.bottom - area.top, area.left, area.top);
    return 0;
}

int quit_running() {
    using namespace zp::testing;
    // Found by class and title alone, since this run did not start the program and does not know
    // its process.
    HWND main = FindWindowW(L"ZarnetPlusMainWindow", L"Zarnet Plus");
    if (!main) return 1;
    press(button(main, L"Quit"));
    // Success means that the window is gone within the 30 seconds of wait_until.
    return wait_until([&] { return !IsWindow(main); }) ? 0 : 1;
}

}  // namespace

// Arguments: the program under test and an example source (Windows paths,
// "Z:" drive for the build tree), then a helper mode or GoogleTest's options.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // GoogleTest has taken its own options out of the arguments by now, so the positions count
    // from the program and the source.
    if (argc < 3) {
        std::fprintf(stderr, "usage: end_to_end_tests PROGRAM SOURCE [--show-report SOURCE | --quit]\n");
        return 2;
    }
    // Set before the modes branch off, because show_report needs the program path as much as the
    // tests do.
    zp::testing::program_under_test = zp::testing::windows_path(argv[1]);
    zp::testing::example_source = zp::testing::windows_path(argv[2]);
    if (argc >= 5 && std::string(argv[3]) == "--show-report") return show_report(zp::testing::windows_path(argv[4]));
    if (argc >= 4 && std::string(argv[3]) == "--quit") return quit_running();
    return RUN_ALL_TESTS();
}
