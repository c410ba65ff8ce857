// Helpers of the shell tests: a temporary folder of real files, byte
// conversions, and a fake desktop platform that records what the core does.
#pragma once

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/data_folder.h"
#include "shell/events.h"
#include "shell/shell_platform.h"
#include "shell/shell_state.h"
#include "text/text.h"

namespace zp::testing {

// Gives shell tests real files in a temporary folder and a platform whose answers a test fixes
// beforehand. A test fills the input fields (existing_files, dialog_answers, loop_script), runs
// the core, then reads what the same object recorded (status_lines, dialogs_shown, payloads_sent).
// The core gets its report view through report() and its events through run_event_loop(), which
// calls the scripted handlers directly on the test's own thread. Lookups compare the exact text,
// so a path has to be spelled as the core spells it, down to the trailing separator.
inline std::string utf8(text_view t) {
    return utf8_bytes(t);
}

inline text from_utf8(const std::string& bytes) { return text_from_bytes(bytes, -1, text_encoding::utf8); }

// A fresh folder under the system's temporary folder, removed afterwards.
class temporary_folder {
public:
    // The name joins a random number with GoogleTest's seed, so that runs at the same time get
    // folders of their own. A folder that can't be made throws here, before the test body starts.
    temporary_folder() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() / ("zp-shell-" + std::to_string(seed()) + "-" +
                                                          std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        std::filesystem::create_directories(path_);
    }
    ~temporary_folder() {
        // With an error code, remove_all reports a failed removal instead of throwing; an
        // exception leaving a destructor would end the whole test program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would hold the same path, and the first of the two destroyed would remove the folder
    // under the other.
    temporary_folder(const temporary_folder&) = delete;
    temporary_folder& operator=(const temporary_folder&) = delete;

    // The folder as the core names it: ending in the separator.
    text name() const { return text(path_.u16string()) + folder_separator; }
    // The leaf may lead into a subfolder, as "src/c.bas" does; the name is only put together, and
    // nothing is created.
    text file(const std::string& leaf) const { return text((path_ / leaf).u16string()); }
    std::filesystem::path path(const std::string& leaf) const { return path_ / leaf; }

    // Binary mode keeps line ends as given. The file is replaced if it exists; a missing subfolder
    // is not made, and then nothing is written.
    void write(const std::string& leaf, const std::string& bytes) const {
        std::ofstream out(path_ / leaf, std::ios::binary);
        out << bytes;
    }
    // A file that does not exist reads as an empty string, so a test that must tell absent from
    // empty has to ask the file system as well.
    std::string read(const std::string& leaf) const {
        std::ifstream in(path_ / leaf, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::filesystem::path path_;
};

// Folder services answering from a set of existing files and a table of known folders.
class fake_folders : public folder_services {
public:
    std::vector<text> existing_files;
    std::map<text, text> known_folders;
    std::vector<text> read_only_folders;
    std::map<std::string, text> environment;
    // Mutable because the const services below record their calls here.
    mutable std::vector<text> asked_guids;
    mutable std::vector<text> made_folders;

    bool file_exists(text_view path) const override {
        for (const text& existing : existing_files)
            if (existing == path) return true;
        return false;
    }
    bool folder_writable(text_view folder) const override {
        for (const text& read_only : read_only_folders)
            if (read_only == folder) return false;
        return true;
    }
    // Records the request and reports success; nothing is made on disk, and file_exists() does not
    // learn of it.
    bool make_folder(text_view folder) const override {
        made_folders.emplace_back(folder);
        return true;
    }
    text known_folder_path(text_view guid_text) const override {
        // Recorded before the lookup, so that a guid without an entry, answered with an empty
        // text, is listed too.
        asked_guids.emplace_back(guid_text);
        auto found = known_folders.find(text(guid_text));
        return found == known_folders.end() ? text() : found->second;
    }
    text environment_value(const char* name) const override {
        auto found = environment.find(name);
        return found == environment.end() ? text() : found->second;
    }
};

// The line model with the line a window would show at its top.
class scrolled_report_view : public line_report_view {
public:
    void show_line_at_top(std::size_t line) override { top_line = line; }
    std::size_t top_line = 0;
};

// A report view whose memory runs out at the next line appended.
class exhausted_report_view : public line_report_view {
public:
    // Throws before anything is stored, so this view stays empty.
    void append_line(text_view) override { throw std::bad_alloc(); }
};

// A desktop platform without a window: the report view is the line model,
// dialogs answer from a queue, the event loop runs a script of handler calls.
class fake_platform : public shell_platform {
public:
    text program_path;
    std::vector<text> existing_files;
    std::map<text, text> known_folders;
    std::map<std::string, text> environment;
    bool lock_taken = false;
    int send_attempts_until_found = 1;  // 0: never found

    scrolled_report_view view;
    exhausted_report_view exhausted_view;
    bool memory_exhausted = false;  // report() gives the view that throws std::bad_alloc
    std::vector<screen_area> screens;
    text base_folder;
    int handover_failures_reported = 0;
    std::deque<text> dialog_answers;
    std::vector<file_dialog_request> dialogs_shown;
    std::vector<text> status_lines;
    std::vector<std::string> payloads_sent;
    int send_attempts = 0;
    int windows_opened = 0;
    int forward_calls = 0;
    int posted_events = 0;
    settings opened_with;
    // Four different numbers, so that two fields exchanged on the way to the settings file would
    // show.
    window_geometry geometry{11, 22, 333, 444};
    // -1 means not sized yet; 0 is a size the core really sets for a tiny window.
    int report_width = -1, report_height = -1;
    int report_font_size = 0;
    std::vector<std::function<void(shell_state&, fake_platform&)>> loop_script;
    std::vector<text> view_lines_at_loop_start;

    text program_file_path() const override { return program_path; }
    bool file_exists(text_view path) const override {
        for (const text& existing : existing_files)
            if (existing == path) return true;
        return false;
    }
    text known_folder_path(text_view guid_text) const override {
        auto found = known_folders.find(text(guid_text));
        return found == known_folders.end() ? text() : found->second;
    }
    text environment_value(const char* name) const override {
        auto found = environment.find(name);
        return found == environment.end() ? text() : found->second;
    }
    bool another_instance_running() override { return lock_taken; }
    bool try_send_handover(std::string_view payload) override {
        // Failed attempts count as well: with send_attempts_until_found at 3, calls one and two
        // return false and the third records the payload.
        ++send_attempts;
        if (send_attempts_until_found == 0 || send_attempts < send_attempts_until_found) return false;
        payloads_sent.emplace_back(payload);
        return true;
    }
    bool open_main_window(const settings& values) override {
        ++windows_opened;
        opened_with = values;
        return true;
    }
    // The two views are sibling classes, so one branch is cast to their common base to give the
    // conditional a single type.
    report_view& report() override { return memory_exhausted ? static_cast<report_view&>(exhausted_view) : view; }
    std::vector<screen_area> available_screen_areas() const override { return screens; }
    text handover_base_folder() const override { return base_folder; }
    void report_handover_failure() override { ++handover_failures_reported; }
    void run_event_loop(shell_state& state) override {
        // Taken before the first step, this shows what start-up alone put into the view.
        view_lines_at_loop_start = view.lines();
        for (auto& step : loop_script) {
            step(state, *this);
            // Checked after each step: steps behind the one that quits do not run. A script that
            // ends without quitting also ends the loop.
            if (state.quit) return;
        }
    }
    window_geometry main_window_geometry() const override { return geometry; }
    void set_report_view_size(int width, int height) override {
        report_width = width;
        report_height = height;
    }
    void set_report_font_size(int point_size) override { report_font_size = point_size; }
    text choose_file(const file_dialog_request& request) override {
        // The request is recorded before the answer is looked up, so a cancelled dialog counts as
        // shown. An empty queue answers with an empty text, which is how a test cancels.
        dialogs_shown.push_back(request);
        if (dialog_answers.empty()) return text();
        text answer = dialog_answers.front();
        dialog_answers.pop_front();
        return answer;
    }
    void show_status(text_view line) override { status_lines.emplace_back(line); }
    void bring_main_window_forward() override { ++forward_calls; }
    // Counts the event without delivering it; the test calls on_file_handed_over() itself when it
    // wants the event handled.
    void post_file_handed_over() override { ++posted_events; }
};

}  // namespace zp::testing
