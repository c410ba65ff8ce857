// The start-up order of both kinds of instance.

#include "shell/startup.h"

#include "shell/data_folder.h"
#include "shell/events.h"
#include "text/group_pattern.h"
#include "shell/handover.h"
#include "shell/shell_platform.h"
#include "shell/shell_state.h"
#include "shell/window_placement.h"

namespace zp {

// Runs the program from start to exit code. A second instance only hands its parameter over and
// returns; the first picks its data folder, loads the settings, opens the window, analyses the
// parameter if there is one and runs the event loop. The state is filled step by step, each step
// using what earlier ones stored, and the window's final geometry is saved at the end.
int run_program(shell_platform& platform, text_view parameter_text, shell_state& state) {
    compile_group_pattern();
    state.program_folder = program_folder(platform.program_file_path());
    // Checked before the data folder is chosen, so a second instance neither reads nor writes
    // settings.
    if (platform.another_instance_running()) {
        const bool taken = send_handover(absolute_handover_name(parameter_text, platform.handover_base_folder()),
                                         [&platform](std::string_view payload) { return platform.try_send_handover(payload); });
        if (taken) return 0;
        platform.report_handover_failure();
        return 1;
    }
    const data_folder_choice choice = choose_data_folder(state.program_folder, platform);
    state.data_folder = choice.folder;
    state.per_user_data_folder = choice.per_user;
    remove_leftover_settings_files(state.data_folder);
    state.settings = load_settings(state.data_folder, platform, choice.earlier_folders);
    // Fitted before the window opens, because open_main_window takes its geometry from these
    // settings.
    const window_geometry placed =
        placed_on_screens({state.settings.main_x, state.settings.main_y, state.settings.main_w, state.settings.main_h},
                          platform.available_screen_areas());
    state.settings.main_x = placed.x;
    state.settings.main_y = placed.y;
    state.settings.main_w = placed.width;
    state.settings.main_h = placed.height;
    if (!platform.open_main_window(state.settings)) return 0;
    report_view& view = platform.report();
    clear_report(state, platform);
    view.append_line(parameter_text);
    // Must be ready before analyse_file below and before the loop delivers its first event.
    state.keywords = build_keyword_list();
    if (!parameter_text.empty()) {
        clear_report(state, platform);
        view.append_line(parameter_text);
        analyse_file(state, platform, parameter_text);
    }
    platform.run_event_loop(state);
    // The loop may end while an analysis is still running, so it is given up before the state goes
    // away.
    abandon_analysis(state);
    // Read after the loop, so the size and place the user left the window in are what gets saved.
    const window_geometry geometry = platform.main_window_geometry();
    state.settings.main_x = geometry.x;
    state.settings.main_y = geometry.y;
    state.settings.main_w = geometry.width;
    state.settings.main_h = geometry.height;
    save_settings(state.data_folder, state.settings);
    return 0;
}

}  // namespace zp
