// The start-up order of both kinds of instance.

#include "shell/startup.h"

#include "shell/data_folder.h"
#include "shell/events.h"
#include "shell/group_pattern.h"
#include "shell/handover.h"
#include "shell/shell_platform.h"
#include "shell/shell_state.h"

namespace zp {

void run_program(shell_platform& platform, text_view parameter_text, shell_state& state) {
    compile_group_pattern();
    state.program_folder = program_folder(platform.program_file_path());
    if (platform.another_instance_running()) {
        send_handover(parameter_text, [&platform](std::string_view payload) { return platform.try_send_handover(payload); });
        return;
    }
    state.data_folder = choose_data_folder(state.program_folder, platform);
    state.settings = load_settings(state.data_folder, platform);
    if (!platform.open_main_window(state.settings)) return;
    report_view& view = platform.report();
    view.clear();
    view.append_line(parameter_text);
    state.keywords = build_keyword_list();
    if (!parameter_text.empty()) {
        view.clear();
        view.append_line(parameter_text);
        analyse_file(state, platform, parameter_text);
    }
    platform.run_event_loop(state);
    abandon_analysis(state);
    const window_geometry geometry = platform.main_window_geometry();
    state.settings.main_x = geometry.x;
    state.settings.main_y = geometry.y;
    state.settings.main_w = geometry.width;
    state.settings.main_h = geometry.height;
    save_settings(state.data_folder, state.settings);
}

}  // namespace zp
