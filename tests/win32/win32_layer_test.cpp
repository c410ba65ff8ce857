// The Win32 layer in-process: the report view on a real rich-edit control,
// the registered OLE drop targets, the WM_COPYDATA receiver, the file
// services with their share modes, the known folders and the group pattern.

#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>
#include <richedit.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/report_view.h"
#include "shell/data_folder.h"
#include "desktop/win32/known_folder_path.h"
#include "text/group_pattern.h"
#include "files/platform_files.h"
#include "desktop/win32/drop_target.h"
#include "desktop/win32/win32_platform.h"
#include "platform/win32/win32_text.h"
#include "tests/win32/data_object.h"

namespace zp {
namespace {

using testing::hdrop_bytes;
using testing::test_data_object;
using testing::utf16_bytes;

// Drop targets can be registered only on a thread that has called OleInitialize. Doing it here, in
// a global environment, covers every test in the program with one balanced pair of calls.
class ole_environment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr))); }
    void TearDown() override { OleUninitialize(); }
};
// Runs during static initialisation, so the environment is registered before the tests start. The
// framework takes ownership of the object and deletes it; the pointer exists to give the call a
// place to happen.
const auto* const ole = ::testing::AddGlobalTestEnvironment(new ole_environment);

// Handles the messages waiting for this thread (posted events included).
void pump_messages() {
    // Returns as soon as the queue is empty and does not wait. Messages posted while another is
    // being handled are still taken, but work on another thread that has not posted yet is missed,
    // so tests with such work call this in a loop.
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The process id keeps parallel runs apart. The result of CreateDirectoryW is ignored because
// later calls in the same run find the folder already there. The returned name ends in a
// backslash, so callers append file names directly.
text temporary_folder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD size = GetTempPathW(MAX_PATH + 1, buffer);
    text folder = from_wide(buffer, size) + u"zp_win32_" + decimal_text(GetCurrentProcessId()) + u"\\";
    CreateDirectoryW(wide(folder).c_str(), nullptr);
    return folder;
}

// Reading reports failure as a non-empty error text. The check is non-fatal, so on an error the
// caller gets whatever chunks arrived before it.
std::string file_bytes(text_view name) {
    std::string bytes;
    EXPECT_EQ(read_file_in_chunks(name, [&](std::string_view chunk) { bytes.append(chunk); }), u"");
    return bytes;
}

// Gives each test its own state and a real main window. Members are constructed in order and
// destroyed in reverse, so the state that the platform is built on has to be declared before it.
struct window_fixture : ::testing::Test {
    void SetUp() override {
        // With analysis on the window thread, one pump_messages after a drop is enough to see its
        // finished report. The test of background analysis turns this back on.
        platform.background_analysis = false;
        ASSERT_TRUE(platform.open_main_window(settings{}));
        pump_messages();
    }
    void TearDown() override {
        // TearDown runs even when the assertion in SetUp has failed, so there may be no window to
        // destroy.
        if (platform.main_window) DestroyWindow(platform.main_window);
    }
    shell_state state;
    win32_platform platform{state};
};

// --- the report view's line model on the control ---------------------------

using view_step = std::function<void(report_view&)>;

view_step clear_step() {
    return [](report_view& view) { view.clear(); };
}
// The line is captured by value because the step outlives this call and is run twice, once on the
// model and once on the control.
view_step append_step(text line) {
    return [line](report_view& view) { view.append_line(line); };
}

TEST_F(window_fixture, report_view_follows_the_line_model) {
    // Each case is a sequence of steps applied to both views. They concentrate on the places where
    // joining lines can go wrong: an empty first or last line, both kinds of line break inside one
    // append, a lone line break, and a clear before or between appends.
    const std::vector<std::vector<view_step>> cases = {
        {append_step(u"")},
        {append_step(u""), append_step(u"a")},
        {append_step(u""), append_step(u"")},
        {append_step(u"a"), append_step(u"")},
        {append_step(u"a\nb"), append_step(u"c\r\nd")},
        {append_step(u"x"), clear_step(), append_step(u""), append_step(u"name"), append_step(u"")},
        {append_step(u""), clear_step(), append_step(u"after clear")},
        {append_step(u"first"), append_step(u"\n"), append_step(u"last")},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        line_report_view model;
        // The model is new for each case, but the control is shared by all of them and has to be
        // emptied, or one case's text would run into the next.
        platform.report().clear();
        for (const view_step& step : cases[k]) {
            step(model);
            step(platform.report());
        }
        EXPECT_EQ(platform.report().whole_text(), model.whole_text()) << "case " << k;
    }
}

TEST_F(window_fixture, report_view_holds_more_than_the_default_text_limit) {
    // A rich-edit control takes about 32K characters by default, so 100000 would be cut short
    // unless the limit was raised. The short line after it shows that there is still room, and the
    // expected text shows that lines are joined by a break with none after the last.
    const text long_line(100000, u'x');
    platform.report().clear();
    platform.report().append_line(long_line);
    platform.report().append_line(u"end");
    EXPECT_EQ(platform.report().whole_text(), long_line + u"\r\nend");
}

// A long report goes in a block at a time from the message loop: meanwhile
// the view counts and gives the lines still to go in as its own, lines
// appended later come after them, the user's selection and scroll position
// stay, and a line asked for at the top is shown once it is in, with the
// caret at its start.
TEST_F(window_fixture, a_long_report_goes_in_from_the_message_loop) {
    text report;
    // Every third entry starts with a carriage return and line feed, the others with a bare line
    // feed, so both kinds of break are mixed through the block. The text starts with a break,
    // which makes its first line empty.
    for (int k = 0; k < 20000; ++k) report += (k % 3 ? u"\nline " : u"\r\nrow ") + decimal_text(k);
    auto& view = static_cast<rich_report_view&>(platform.report());
    platform.report().clear();
    // The handle is taken after the clear. The checks that follow the second clear read
    // view.control afresh instead of relying on this copy.
    HWND control = view.control;
    line_report_view model;
    // Appends the same three pieces to the control and to the model, then runs the message loop
    // until the control has caught up. A top_line of 0 stands for a user selecting text during the
    // fill; any other value asks for that line while the text is still going in.
    const auto fill = [&](std::size_t top_line) {
        for (report_view* each : {static_cast<report_view*>(&view), static_cast<report_view*>(&model)}) {
            each->append_line(u"name");
            each->append_line(report);
            each->append_line(u"tail");
        }
        // No message has been handled since the appends, so the block must still be waiting here.
        // The line count and text must nevertheless match the model already, since callers may not
        // have to care how far the fill has come.
        EXPECT_TRUE(view.filling());
        EXPECT_EQ(view.line_count(), model.line_count());
        EXPECT_TRUE(view.whole_text() == model.whole_text());
        if (top_line > 0) view.show_line_at_top(top_line);
        else SendMessageW(control, EM_SETSEL, 2, 4);  // as the user selects
        bool loop_ran_while_filling = false;
        // WM_NULL does nothing in the window and serves as a marker. If the fill is still going on
        // when the loop takes it out, other messages get their turn between blocks and the window
        // stays responsive.
        PostMessageW(platform.main_window, WM_NULL, 0, 0);
        // The deadline turns a fill that never finishes into a failed assertion below instead of a
        // test that hangs.
        const DWORD until = GetTickCount() + 60000;
        while (view.filling() && GetTickCount() < until) {
            MSG message{};
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_NULL && message.hwnd == platform.main_window) loop_ran_while_filling = view.filling();
                DispatchMessageW(&message);
            }
            Sleep(1);
        }
        EXPECT_TRUE(loop_ran_while_filling);
        // A fatal assertion leaves just this lambda, which must return void for it to compile; the
        // test body carries on after the call.
        ASSERT_FALSE(view.filling());
        // Asks the control itself, not the view, whose own count includes lines still waiting and
        // so could agree with the model before everything was in.
        EXPECT_EQ(SendMessageW(control, EM_GETLINECOUNT, 0, 0), static_cast<LRESULT>(model.line_count()));
        EXPECT_TRUE(view.whole_text() == model.whole_text());
    };
    // The positions come back through the two pointers because the message's return value has only
    // 16 bits for each, and offsets in this report go well past 65535.
    const auto selection = [control] {
        DWORD start = 0, end = 0;
        SendMessageW(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return std::pair<LRESULT, LRESULT>(start, end);
    };

    fill(0);
    EXPECT_EQ(selection(), (std::pair<LRESULT, LRESULT>(2, 4)));
    EXPECT_EQ(SendMessageW(control, EM_GETFIRSTVISIBLELINE, 0, 0), 0);

    // The line asked for while it was still waiting.
    fill(32345);
    // The control gives the character offset of the line's start. A selection that starts and ends
    // there is a bare caret, which also shows that the earlier selection from 2 to 4 has been
    // given up for the requested line.
    const LRESULT start = SendMessageW(control, EM_LINEINDEX, 32345, 0);
    EXPECT_EQ(selection(), (std::pair<LRESULT, LRESULT>(start, start)));
    EXPECT_EQ(SendMessageW(control, EM_GETFIRSTVISIBLELINE, 0, 0), 32345);

    // A clear drops what has not gone in yet; the control then holds
    // nothing but what comes next, drawn in the report's place and font.
    platform.report().append_line(report);
    EXPECT_TRUE(view.filling());
    platform.report().clear();
    EXPECT_FALSE(view.filling());
    platform.report().append_line(u"x");
    // Leaves time for anything still pending from the dropped fill to arrive, so that pumping
    // would handle it now. A late block would show up as extra text after the x.
    Sleep(30);
    pump_messages();
    EXPECT_EQ(platform.report().whole_text(), u"x");
    EXPECT_EQ(view.line_count(), 1u);
    RECT place{};
    GetWindowRect(view.control, &place);
    // A RECT is laid out as two points, so a count of 2 converts both corners from screen
    // coordinates to the main window's client area.
    MapWindowPoints(nullptr, platform.main_window, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.left, 10);
    EXPECT_EQ(place.top, 50);
    CHARFORMAT2W format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_SIZE | CFM_FACE;
    SendMessageW(view.control, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    // The control measures character height in twips, twentieths of a point, so 12 points are 240.
    EXPECT_EQ(format.yHeight, 12 * 20) << "12 points";
    EXPECT_TRUE(IsWindowVisible(view.control));
}

TEST_F(window_fixture, an_analysis_off_the_window_thread_holds_back_later_events) {
    const text folder = temporary_folder();
    const text first = folder + u"first.bas", later = folder + u"later.bas";
    ASSERT_EQ(write_whole_file(first, "x = 1\n"), u"");
    ASSERT_EQ(write_whole_file(later, "y = 2\n"), u"");
    // Overrides the fixture's setting before the first drop, so that the first analysis is still
    // under way when the second drop comes.
    platform.background_analysis = true;
    state.keywords = build_keyword_list();
    // The event carries the file name as a pointer in its LPARAM. The test keeps no pointer to the
    // new text, so it travels with the event.
    platform.take_event(event_kind::files_dropped, reinterpret_cast<LPARAM>(new text(first)));
    platform.take_event(event_kind::files_dropped, reinterpret_cast<LPARAM>(new text(later)));
    // Nothing has been pumped yet. The first file's name must already head the report, and the
    // second drop must not have replaced it.
    EXPECT_EQ(platform.report().whole_text().substr(0, first.size()), first);
    // The analysing thread posts its end; the loop then shows the first
    // report and only then handles the second drop.
    const DWORD until = GetTickCount() + 10000;
    // Both conditions are needed: no analysis may be running for a moment between the two drops,
    // and the second source may be set while its own analysis still runs. The deadline keeps a
    // lost completion message from hanging the test.
    while ((state.analysis || state.source != u"y = 2\n") && GetTickCount() < until) {
        pump_messages();
        Sleep(1);
    }
    EXPECT_EQ(state.source, u"y = 2\n");
    // Builds the expected report by running the same analysis directly into the plain model, below
    // a line with the file name, as a drop shows it.
    line_report_view expected;
    expected.append_line(later);
    analyse_source(u"y = 2\n", expected, state.keywords);
    EXPECT_EQ(platform.report().whole_text(), expected.whole_text());
    DeleteFileW(wide(first).c_str());
    DeleteFileW(wide(later).c_str());
}

// The report font has fixed pitch whether or not "Courier New" is installed
// (the fallback run removes the prefix's stand-in for it and sets
// ZP_NO_COURIER_NEW).
TEST(control_font, has_fixed_pitch_with_or_without_courier_new) {
    HFONT font = create_control_font(12);
    ASSERT_NE(font, nullptr);
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    TEXTMETRICW metrics{};
    ASSERT_TRUE(GetTextMetricsW(screen, &metrics));
    // Measures real text as well as the font's flag: ten of the narrowest letters must be exactly
    // as wide as ten of the broadest.
    SIZE narrow{}, broad{};
    GetTextExtentPoint32W(screen, L"iiiiiiiiii", 10, &narrow);
    GetTextExtentPoint32W(screen, L"WWWWWWWWWW", 10, &broad);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(screen, LF_FACESIZE, face);
    // A font cannot be deleted properly while it is selected into a device context, so the old one
    // goes back first.
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);

    EXPECT_EQ(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "the bit set means variable pitch";
    EXPECT_EQ(narrow.cx, broad.cx) << "face " << utf8_bytes(from_wide(face, wcslen(face))).c_str();
    // With no buffer the call returns the size needed including the closing zero, so even a
    // variable set to nothing gives 1. A result of 0 means that it is not set.
    const bool courier_missing = GetEnvironmentVariableW(L"ZP_NO_COURIER_NEW", nullptr, 0) > 0;
    if (courier_missing) EXPECT_STRNE(face, L"Courier New");
    else EXPECT_STREQ(face, L"Courier New");
}

TEST_F(window_fixture, main_window_has_the_title_buttons_and_control_geometry) {
    wchar_t title[64] = {};
    GetWindowTextW(platform.main_window, title, 64);
    EXPECT_STREQ(title, L"Zarnet Plus");
    // The title is how another instance would look this window up, so the search must lead to this
    // window and not to some other one.
    EXPECT_EQ(FindWindowW(nullptr, handover_window_title), platform.main_window);
    const LONG style = GetWindowLongW(platform.main_window, GWL_STYLE);
    // WS_CAPTION is made of two style bits. Comparing with the whole mask demands both, where a
    // test for non-zero would accept either.
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME), WS_CAPTION | WS_SYSMENU | WS_THICKFRAME);
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);

    const wchar_t* captions[] = {L"Load", L" ", L" ", L" ", L"Save", L"Quit"};
    const LONG lefts[] = {10, 100, 200, 300, 400, 500};
    for (std::size_t k = 0; k < 6; ++k) {
        wchar_t caption[16] = {};
        GetWindowTextW(platform.buttons[k], caption, 16);
        EXPECT_STREQ(caption, captions[k]);
        RECT box{};
        GetWindowRect(platform.buttons[k], &box);
        MapWindowPoints(nullptr, platform.main_window, reinterpret_cast<POINT*>(&box), 2);
        EXPECT_EQ(box.left, lefts[k]);
        EXPECT_EQ(box.top, 5);
        EXPECT_EQ(box.right - box.left, 80);
        EXPECT_EQ(box.bottom - box.top, 25);
    }

    const window_geometry geometry = platform.main_window_geometry();
    EXPECT_EQ(geometry.x, 200);
    EXPECT_EQ(geometry.y, 200);
    EXPECT_EQ(geometry.width, 700);
    // The numbers fit the report view checked below: 10 + 680 leaves a margin of 10 in a width of
    // 700, and 50 + 227 leaves 10 in a height of 287. Changing one of them means changing the
    // others.
    EXPECT_EQ(geometry.height, 287);

    wchar_t class_name[32] = {};
    GetClassNameW(static_cast<rich_report_view&>(platform.report()).control, class_name, 32);
    EXPECT_STREQ(class_name, L"RichEdit20W");
    RECT view{};
    GetWindowRect(static_cast<rich_report_view&>(platform.report()).control, &view);
    MapWindowPoints(nullptr, platform.main_window, reinterpret_cast<POINT*>(&view), 2);
    EXPECT_EQ(view.left, 10);
    EXPECT_EQ(view.top, 50);
    EXPECT_EQ(view.right - view.left, 680);
    EXPECT_EQ(view.bottom - view.top, 227);
}

// --- drop targets -----------------------------------------------------------

IDropTarget* registered_target(HWND window) {
    // OLE keeps the interface registered for a window in this window property. In the same process
    // the pointer can be called directly. It is borrowed, without a reference of its own, and null
    // when the window has no drop target.
    return static_cast<IDropTarget*>(GetPropW(window, L"OleDropTargetInterface"));
}

// Drags the data over the target and drops it; the effect the target answered.
DWORD drag_and_drop(IDropTarget* target, test_data_object& data, DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE) {
    DWORD effect = allowed;
    EXPECT_EQ(target->DragEnter(&data, MK_LBUTTON, POINTL{300, 300}, &effect), S_OK);
    const DWORD entered = effect;
    // The effect goes in as what the source allows and comes out as the target's answer, so it is
    // reset before each call. DragOver is given no data object, so the target must remember what
    // it decided in DragEnter.
    effect = allowed;
    target->DragOver(MK_LBUTTON, POINTL{301, 301}, &effect);
    EXPECT_EQ(effect, entered);
    effect = allowed;
    target->Drop(&data, 0, POINTL{301, 301}, &effect);
    EXPECT_EQ(effect, entered);
    return effect;
}

TEST_F(window_fixture, file_drop_on_the_window_analyses_the_first_path_only) {
    const text folder = temporary_folder();
    const text first = folder + u"first.bas";
    ASSERT_EQ(write_whole_file(first, "x = 1\n"), u"");
    IDropTarget* target = registered_target(platform.main_window);
    ASSERT_NE(target, nullptr);

    test_data_object files;
    // Just the first path exists on disk. The other two have to be listed by dropped_files, but
    // nothing may try to analyse them.
    files.offer(CF_HDROP, hdrop_bytes({wide(first), L"C:\\second.bas", L"C:\\third.bas"}));
    EXPECT_EQ(drag_and_drop(target, files), DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(dropped_files(&files), first + u"\nC:\\second.bas\nC:\\third.bas");
    pump_messages();
    const text shown = platform.report().whole_text();
    EXPECT_EQ(shown.substr(0, first.size() + 2), first + u"\r\n");
    EXPECT_EQ(state.source, u"x = 1\n");
    DeleteFileW(wide(first).c_str());
}

TEST_F(window_fixture, each_drop_target_refuses_the_other_kind_and_moves) {
    IDropTarget* window_target = registered_target(platform.main_window);
    IDropTarget* view_target = registered_target(static_cast<rich_report_view&>(platform.report()).control);
    ASSERT_NE(window_target, nullptr);
    ASSERT_NE(view_target, nullptr);
    platform.report().clear();
    // A marker text: if any of the refused drops below were acted on after all, the report would
    // no longer be exactly this.
    platform.report().append_line(u"untouched");

    test_data_object words;
    words.offer(CF_UNICODETEXT, utf16_bytes(L"a = 1"));
    EXPECT_EQ(drag_and_drop(window_target, words), DWORD(DROPEFFECT_NONE));
    test_data_object files;
    files.offer(CF_HDROP, hdrop_bytes({L"C:\\a.bas"}));
    EXPECT_EQ(drag_and_drop(view_target, files), DWORD(DROPEFFECT_NONE));
    test_data_object bitmap_only;
    bitmap_only.offer(CF_BITMAP, "x");
    EXPECT_EQ(drag_and_drop(view_target, bitmap_only), DWORD(DROPEFFECT_NONE));
    // The view accepts this kind of data, but here the source permits a move alone. Since the
    // target offers copying only, no effect is left to agree on.
    EXPECT_EQ(drag_and_drop(view_target, words, DROPEFFECT_MOVE), DWORD(DROPEFFECT_NONE));

    pump_messages();
    EXPECT_EQ(platform.report().whole_text(), u"untouched");
}

TEST_F(window_fixture, text_drop_on_the_report_view_replaces_it_with_the_report_of_the_text) {
    IDropTarget* target = registered_target(static_cast<rich_report_view&>(platform.report()).control);
    ASSERT_NE(target, nullptr);
    platform.report().append_line(u"old content");
    test_data_object words;
    words.offer(CF_UNICODETEXT, utf16_bytes(L"print \u00e4\n"));
    // The ANSI text differs from the Unicode one, so the source shows which of the two formats was
    // read.
    words.offer(CF_TEXT, std::string("ansi\n") + '\0');
    EXPECT_EQ(drag_and_drop(target, words), DWORD(DROPEFFECT_COPY));
    pump_messages();
    EXPECT_EQ(state.source, u"print \u00e4\n");
    EXPECT_EQ(platform.report().whole_text().find(u"old content"), text::npos);
    EXPECT_EQ(platform.report().whole_text().substr(0, 2), u"\r\n") << "no name line above the report";
}

TEST(dropped_text, prefers_unicode_then_oem_then_ansi_and_stops_at_the_zero) {
    test_data_object all;
    // The least preferred format is offered first, so the result cannot come from simply taking
    // the first one listed.
    all.offer(CF_TEXT, std::string("ansi\xe9") + '\0' + "junk");
    all.offer(CF_OEMTEXT, std::string("oem") + '\0');
    all.offer(CF_UNICODETEXT, utf16_bytes(L"wide"));
    EXPECT_EQ(dropped_text(&all), u"wide");

    test_data_object oem_and_ansi;
    oem_and_ansi.offer(CF_TEXT, std::string("ansi") + '\0');
    oem_and_ansi.offer(CF_OEMTEXT, std::string("oem") + '\0' + "junk");
    EXPECT_EQ(dropped_text(&oem_and_ansi), u"oem");

    test_data_object ansi;
    // The byte 0xE9 becomes an accented e through an ANSI code page such as 1252. The bytes after
    // the zero must not reach the result.
    ansi.offer(CF_TEXT, std::string("caf\xe9") + '\0' + "junk");
    EXPECT_EQ(dropped_text(&ansi), u"caf\u00e9");

    test_data_object unterminated;
    // Four bytes make two UTF-16 units, a and b, with no zero after them, so the reader has to
    // stop at the size of the data. The explicit length is needed because the literal itself
    // contains zeros.
    unterminated.offer(CF_UNICODETEXT, std::string("a\0b\0", 4));
    EXPECT_EQ(dropped_text(&unterminated), u"ab");

    test_data_object none;
    // Having no usable format gives no value at all, which a caller can tell apart from an empty
    // text.
    EXPECT_EQ(dropped_text(&none), std::nullopt);
    EXPECT_EQ(dropped_files(&none), std::nullopt);
}

// --- the WM_COPYDATA receiver -----------------------------------------------

// A payload at the very end of a readable page, followed by an inaccessible
// one: reading one byte past it faults.
class guarded_buffer {
public:
    explicit guarded_buffer(std::string_view bytes) {
        SYSTEM_INFO system{};
        GetSystemInfo(&system);
        const std::size_t page = system.dwPageSize;
        // Rounds the size up to whole pages. With pages of 4096 bytes, an 8-byte payload gets one
        // page and starts at offset 4088, so its last byte is the last readable one.
        readable_ = (bytes.size() + page - 1) / page * page;
        // An empty payload still gets a readable page. Its data pointer then lies at the start of
        // the inaccessible page, where reading even one byte faults.
        if (readable_ == 0) readable_ = page;
        base_ = static_cast<char*>(VirtualAlloc(nullptr, readable_ + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        VirtualProtect(base_ + readable_, page, PAGE_NOACCESS, &old);
        data_ = base_ + readable_ - bytes.size();
        bytes.copy(data_, bytes.size());
    }
    // Releasing needs a size of 0 and the base address of the reservation. It gives back the
    // inaccessible page together with the readable ones.
    ~guarded_buffer() { VirtualFree(base_, 0, MEM_RELEASE); }
    char* data() const { return data_; }

private:
    char* base_ = nullptr;
    char* data_ = nullptr;
    std::size_t readable_ = 0;
};

// Sends one record and returns the text it queued. SendMessageW returns after the window has
// handled the message, so no pumping is needed before looking at the queue. The queue is emptied
// each time, so that a call which queues nothing cannot return an earlier text.
text receive(win32_platform& platform, shell_state& state, const void* data, DWORD size) {
    COPYDATASTRUCT record{};
    record.dwData = 0;
    record.cbData = size;
    record.lpData = const_cast<void*>(data);
    EXPECT_EQ(SendMessageW(platform.main_window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record)), 0);
    if (state.received_texts.empty()) return u"(nothing queued)";
    text received = state.received_texts.back();
    state.received_texts.clear();
    return received;
}

TEST_F(window_fixture, copy_data_receiver_reads_nothing_past_the_stated_size_or_the_zero) {
    guarded_buffer unterminated("C:\\a.bas");
    // The payload has no closing zero, so the stated size is the one limit. A size of 4 must cut
    // the same bytes down to the first four characters.
    EXPECT_EQ(receive(platform, state, unterminated.data(), 8), u"C:\\a.bas");
    EXPECT_EQ(receive(platform, state, unterminated.data(), 4), u"C:\\a");
    EXPECT_EQ(receive(platform, state, nullptr, 0), u"none received.");
    // The pointer is valid but the size is 0, which must count as nothing received, the same as a
    // null pointer.
    EXPECT_EQ(receive(platform, state, unterminated.data(), 0), u"none received.");

    const std::string padded = std::string("  x.bas") + '\0' + "garbage after the zero";
    guarded_buffer with_garbage(padded);
    // Leading spaces are kept when something follows them, while the payload below, three spaces
    // and a zero, counts as nothing received.
    EXPECT_EQ(receive(platform, state, with_garbage.data(), static_cast<DWORD>(padded.size())), u"  x.bas");
    guarded_buffer blank(std::string("   ") + '\0');
    EXPECT_EQ(receive(platform, state, blank.data(), 4), u"none received.");

    // Ten megabytes, 10485760 bytes, have to arrive at full length, so no fixed buffer may cut the
    // text short.
    const std::string huge(10 << 20, 'a');
    guarded_buffer ten_megabytes(huge);
    EXPECT_EQ(receive(platform, state, ten_megabytes.data(), static_cast<DWORD>(huge.size())).size(), huge.size());
    // Handles whatever the messages above left posted while the window still exists, before
    // TearDown destroys it.
    pump_messages();
}

TEST(copy_data_bytes, cuts_at_the_first_zero_and_the_stated_size) {
    const char bytes[] = "ab\0cd";
    // The five bytes include a zero at index 2, so the result ends there although the size allows
    // more. With a size of 1 the limit comes before the zero.
    COPYDATASTRUCT record{0, 5, const_cast<char*>(bytes)};
    EXPECT_EQ(copy_data_bytes(&record), "ab");
    record.cbData = 1;
    EXPECT_EQ(copy_data_bytes(&record), "a");
    EXPECT_EQ(copy_data_bytes(nullptr), "");
    // The size still claims 5 bytes, so the null pointer has to be checked for itself.
    record.lpData = nullptr;
    record.cbData = 5;
    EXPECT_EQ(copy_data_bytes(&record), "");
}

// --- files ------------------------------------------------------------------

TEST(win32_files, write_replaces_longer_content_and_read_refuses_folders_and_locked_files) {
    const text folder = temporary_folder();
    const text name = folder + u"report.txt";
    ASSERT_EQ(write_whole_file(name, std::string(1000, 'o')), u"");
    // Five bytes over a thousand: if the file were opened without being truncated, the rest of the
    // old content would follow the new.
    ASSERT_EQ(write_whole_file(name, "new\r\n"), u"");
    EXPECT_EQ(file_bytes(name), "new\r\n");

    EXPECT_NE(read_file_in_chunks(folder, [](std::string_view) {}), u"");
    EXPECT_FALSE(file_exists(folder));
    EXPECT_TRUE(file_exists(name));
    EXPECT_FALSE(file_exists(folder + u"missing"));

    // This holder permits others to read and write, and Windows checks share modes in both
    // directions. The refusal below must therefore come from the reader, which does not accept
    // that someone else has the file open.
    HANDLE held = CreateFileW(wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    bool read_anything = false;
    EXPECT_NE(read_file_in_chunks(name, [&](std::string_view) { read_anything = true; }), u"")
        << "no sharing with another opener";
    EXPECT_FALSE(read_anything);
    // The handle was opened without delete sharing, so the file cannot be deleted until it is
    // closed.
    CloseHandle(held);
    DeleteFileW(wide(name).c_str());
}

TEST(win32_files, atomic_replacement_leaves_only_the_new_file) {
    // A subfolder of its own, so that the listing below shows what the replacement left and no
    // files from other tests.
    const text folder = temporary_folder() + u"atomic\\";
    CreateDirectoryW(wide(folder).c_str(), nullptr);
    const text name = folder + u"ZarnetPlus.inf";
    ASSERT_EQ(write_whole_file(name, "old content that is longer"), u"");
    ASSERT_TRUE(replace_file_atomically(name, "new"));
    EXPECT_EQ(file_bytes(name), "new");
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(wide(folder + u"*").c_str(), &found);
    std::vector<std::wstring> names;
    // FindFirstFileW has already delivered the first entry, so the body runs before the first call
    // for the next one. Names starting with a dot are skipped to leave out the folder itself and
    // its parent.
    do {
        if (found.cFileName[0] != L'.') names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    EXPECT_EQ(names, std::vector<std::wstring>{L"ZarnetPlus.inf"});
    // The target's folder does not exist, so the replacement has to report failure and must not
    // create the folder.
    EXPECT_FALSE(replace_file_atomically(folder + u"no such folder\\x.inf", "x"));
    DeleteFileW(wide(name).c_str());
    RemoveDirectoryW(wide(folder).c_str());
}

TEST(win32_files, program_path_and_known_folders) {
    const text program = program_file_path();
    ASSERT_GE(program.size(), 4u);
    EXPECT_EQ(lower(program.substr(program.size() - 4)), u".exe");

    wchar_t local[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH), 0u);
    // The function returns the folder with a closing backslash, which the environment variable
    // lacks. Both sides are lowered because the case of Windows paths carries no meaning.
    EXPECT_EQ(lower(known_folder_path(local_app_data_guid)), lower(from_wide(local, wcslen(local)) + u"\\"));
    // The same identifier in capital letters must lead to the same folder.
    EXPECT_EQ(lower(known_folder_path(u"{F1B32785-6FBA-4FCF-9D55-7B8E7F157091}")),
              lower(known_folder_path(local_app_data_guid)));
    const text documents = known_folder_path(documents_guid);
    ASSERT_FALSE(documents.empty());
    EXPECT_EQ(documents.back(), u'\\');
    EXPECT_EQ(known_folder_path(u"{00000000-0000-0000-0000-000000000000}"), u"");
    // An identifier that breaks off in the middle gives an empty text, so callers can test for
    // that instead of handling an error.
    EXPECT_EQ(known_folder_path(u"{f1b32785-6fba-4fcf}"), u"");

    // The system folders an installed program lies in.
    struct shell_folders : folder_services {
        // The namespace is spelled out because the plain name would find this member function
        // again and recurse without end.
        text known_folder_path(text_view guid) const override { return zp::known_folder_path(guid); }
    } shell;
    wchar_t program_files[MAX_PATH] = {}, windows[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableW(L"ProgramFiles", program_files, MAX_PATH), 0u);
    ASSERT_GT(GetEnvironmentVariableW(L"SystemRoot", windows, MAX_PATH), 0u);
    const std::vector<text> system = system_folders(shell);
    for (const wchar_t* folder : {program_files, windows}) {
        const text inside = from_wide(folder, wcslen(folder)) + u"\\ZarnetPlus\\";
        EXPECT_TRUE(below_system_folder(inside, system)) << utf8_bytes(inside) << " among " << system.size();
    }
    EXPECT_FALSE(below_system_folder(u"C:\\Tools\\ZarnetPlus\\", system));
}

TEST(group_pattern, long_runs_and_quotes_do_not_exhaust_the_stack) {
    // A matcher that recursed once per character would overflow the stack on a run this long.
    // Matches are counted from 1: the hyphen ends the first, and b is the second.
    const text run(90000, u'a');
    EXPECT_EQ(nth_match(run + u"-b", 1), run);
    EXPECT_EQ(nth_match(run + u"-b", 2), u"b");
    // The quoted part is one match in spite of its space and comes back without the quotes. In the
    // next line the accented letter belongs to no match and separates x from y.
    EXPECT_EQ(nth_match(u"say \"ab cd\" now", 2), u"ab cd");
    EXPECT_EQ(nth_match(u"x\u00e9y", 2), u"y");
    EXPECT_EQ(nth_match(text(100001, u'a'), 1), u"") << "too long to match";
}

}  // namespace
}  // namespace zp

namespace zp {
namespace {

// After a drop the control holds the report line for line (wrapped rows
// included, no line more), shows its top and has drawn its scroll bar.
TEST_F(window_fixture, a_dropped_program_is_shown_line_for_line_from_the_top) {
    std::string program = "sub s(a)\n";
    // The names cycle through x0 to x2 and b0 to b39, which gives the report long lists of lines
    // for each variable, enough to wrap and to need scrolling.
    for (int k = 0; k < 400; ++k) program += "  x" + std::to_string(k % 3) + " = a + b" + std::to_string(k % 40) + "\n";
    program += "end sub\n";
    const text name = temporary_folder() + u"wrapped.bas";
    ASSERT_EQ(write_whole_file(name, program), u"");
    state.keywords = build_keyword_list();
    platform.take_event(event_kind::files_dropped, reinterpret_cast<LPARAM>(new text(name)));
    pump_messages();
    line_report_view expected;
    expected.append_line(name);
    analyse_source(state.source, expected, state.keywords);
    const std::vector<text> lines = expected.lines();
    HWND control = static_cast<rich_report_view&>(platform.report()).control;
    // The control counts the rows it displays, so if it wrapped a line by itself the number would
    // exceed the model's. Equality is also what makes the index k below mean the same line on both
    // sides.
    ASSERT_EQ(SendMessageW(control, EM_GETLINECOUNT, 0, 0), static_cast<LRESULT>(lines.size()));
    for (std::size_t k = 0; k < lines.size(); ++k) {
        // EM_LINELENGTH expects a character offset, not a line number, so the start of the line is
        // looked up first.
        const LRESULT start = SendMessageW(control, EM_LINEINDEX, k, 0);
        EXPECT_EQ(SendMessageW(control, EM_LINELENGTH, start, 0), static_cast<LRESULT>(lines[k].size())) << "line " << k;
    }
    EXPECT_EQ(SendMessageW(control, EM_GETFIRSTVISIBLELINE, 0, 0), 0);

    // The vertical scroll bar is on the screen at once, not only after a resize.
    UpdateWindow(platform.main_window);
    pump_messages();
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof bar;
    ASSERT_TRUE(GetScrollBarInfo(control, OBJID_VSCROLL, &bar));
    HDC screen = GetDC(nullptr);
    int window_coloured = 0, probes = 0;
    // Samples the middle of the bar every 10 pixels, keeping 2 away from its ends. A bar 200
    // pixels high gives 20 probes, of which at most 9 may have the window colour. A bar without
    // height gives 0 < 0 and fails as well.
    for (LONG y = bar.rcScrollBar.top + 2; y < bar.rcScrollBar.bottom - 2; y += 10, ++probes)
        if (GetPixel(screen, (bar.rcScrollBar.left + bar.rcScrollBar.right) / 2, y) == GetSysColor(COLOR_WINDOW)) ++window_coloured;
    ReleaseDC(nullptr, screen);
    EXPECT_LT(window_coloured, probes / 2) << "the scroll bar's place shows the text area's colour";
    DeleteFileW(wide(name).c_str());
}

// The keys the loop takes for itself: Ctrl+O, Ctrl+S and Ctrl+Q, and
// Ctrl+plus, Ctrl+minus and Ctrl+wheel for the report's font size, which
// changes the report view's font alone, within bounds.
TEST_F(window_fixture, keys_and_the_wheel_with_ctrl_are_the_programs_own) {
    HWND control = static_cast<rich_report_view&>(platform.report()).control;
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // SetKeyboardState changes the key table of this thread, where the high bit, 0x80, means
    // pressed. Ctrl can thus be held down without real input.
    const auto with_ctrl = [&](bool down) {
        keys[VK_CONTROL] = keys[VK_LCONTROL] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    };
    // Hands a key message made up on the spot straight to shortcut_event, past the queue and the
    // control. The steps are zeroed first, so a count left by an earlier key cannot pass for this
    // one's.
    const auto key = [&](WPARAM virtual_key, int& steps) {
        const MSG message{control, WM_KEYDOWN, virtual_key, 1, 0, {0, 0}};
        steps = 0;
        return platform.shortcut_event(message, steps);
    };
    int steps = 0;
    with_ctrl(true);
    EXPECT_EQ(key('O', steps), std::optional<event_kind>(event_kind::load));
    EXPECT_EQ(key('S', steps), std::optional<event_kind>(event_kind::save));
    EXPECT_EQ(key('Q', steps), std::optional<event_kind>(event_kind::quit));
    for (WPARAM plus : {WPARAM{VK_OEM_PLUS}, WPARAM{VK_ADD}}) {
        EXPECT_EQ(key(plus, steps), std::optional<event_kind>(event_kind::font_size));
        EXPECT_EQ(steps, 1);
    }
    for (WPARAM minus : {WPARAM{VK_OEM_MINUS}, WPARAM{VK_SUBTRACT}}) {
        EXPECT_EQ(key(minus, steps), std::optional<event_kind>(event_kind::font_size));
        EXPECT_EQ(steps, -1);
    }
    EXPECT_FALSE(key('A', steps)) << "other keys go to the control";
    // The high word of the WPARAM is the distance turned, here two notches of WHEEL_DELTA, which
    // must come out as 2 steps.
    const MSG wheel{control, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 2 * WHEEL_DELTA), 0, 0, {0, 0}};
    EXPECT_EQ(platform.shortcut_event(wheel, steps), std::optional<event_kind>(event_kind::font_size));
    EXPECT_EQ(steps, 2);
    with_ctrl(false);
    EXPECT_FALSE(key('O', steps)) << "without Ctrl";
    // This message still carries MK_CONTROL in its WPARAM, so the refusal shows that the keyboard
    // state decides and not the flag in the message.
    EXPECT_FALSE(platform.shortcut_event(wheel, steps));

    const LRESULT buttons_font = SendMessageW(platform.buttons[0], WM_GETFONT, 0, 0);
    const auto font_height = [](HWND window) {
        CHARFORMAT2W format{};
        format.cbSize = sizeof format;
        format.dwMask = CFM_SIZE;
        SendMessageW(window, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
        return format.yHeight;
    };
    const LONG before = font_height(control);
    EXPECT_GT(before, 0);
    // Here the LPARAM is a number of steps, not a pointer. Six steps of one point each take the
    // size from 12 to 18.
    platform.take_event(event_kind::font_size, 6);
    pump_messages();
    EXPECT_EQ(state.settings.font_size, 18);
    EXPECT_GT(font_height(control), before);
    EXPECT_EQ(SendMessageW(platform.buttons[0], WM_GETFONT, 0, 0), buttons_font) << "the buttons keep their font";
    // Going down 100 from 18 would give -82; the size stops at the lower bound of 6.
    platform.take_event(event_kind::font_size, -100);
    EXPECT_EQ(state.settings.font_size, 6);
}

}  // namespace
}  // namespace zp
