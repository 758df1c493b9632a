/*
 * Turns a toolbar tool's id into a change of the state or a file command, and tells which tools
 * show as chosen. Both functions try the pick-mode table first and compare the remaining ids one
 * by one. A window tool flips the same flag that the chosen check reads, so the two chains of ids
 * must stay in step.
 */
#include "ui/shell/toolbar_commands.h"

#include "app/app_state.h"
#include "ui/shell/file_commands.h"

#include <array>
#include <optional>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, PickMode>, 10> pick_tools = {{
    {"orbit", PickMode::Orbit}, {"pick", PickMode::Point}, {"line", PickMode::Line},
    {"circle_in", PickMode::CircleInner}, {"circle_out", PickMode::CircleOuter}, {"width", PickMode::Width},
    {"grid", PickMode::Grid}, {"autodetect", PickMode::AutoDetect}, {"distance", PickMode::Distance},
    {"edit_path", PickMode::EditPath},
}};

std::optional<PickMode> mode_of(std::string_view id) {
    for (const auto& [tool, mode] : pick_tools) {
        if (tool == id) return mode;
    }
    return std::nullopt;
}

} // namespace

bool toolbar_tool_selected(const AppStateRes& state, std::string_view id) {
    // Just one pick mode is active at a time, so choosing one tool releases the others.
    if (auto mode = mode_of(id)) return state.pick_mode == *mode;
    if (id == "machine_lib") return state.show_machine_library;
    if (id == "view_settings") return state.show_settings_window;
    if (id == "coord_origin") return state.show_origin_axes;
    if (id == "coordinate") return state.show_coordinates;
    if (id == "results") return state.show_results_window;
    // Tools that act once, such as "save" or "screenshot", and unknown ids end here.
    return false;
}

void run_toolbar_command(AppStateRes& state, MeshHandles& handles, os::Dialogs& dialogs, std::string_view id) {
    if (auto mode = mode_of(id)) {
        state.pick_mode = *mode;
        // Choosing orbit also puts the drag mode back to 0.
        if (id == "orbit") state.nav_drag_mode = 0;
        if (id == "width") state.show_width_window = true;
        return;
    }
    if (id == "open") return open_model_command(state, handles, dialogs);
    if (id == "project_open") return open_project_command(state, handles, dialogs);
    if (id == "save") return save_command(state, dialogs);
    if (id == "save_as") return save_as_command(state, dialogs);
    // These flags flip, so a second click closes the window again. The screenshot only leaves a
    // request, and an unknown id does nothing.
    if (id == "machine_lib") state.show_machine_library = !state.show_machine_library;
    else if (id == "view_settings") state.show_settings_window = !state.show_settings_window;
    else if (id == "coord_origin") state.show_origin_axes = !state.show_origin_axes;
    else if (id == "screenshot") state.screenshot_requested = true;
    else if (id == "results") state.show_results_window = !state.show_results_window;
    else if (id == "coordinate") state.show_coordinates = !state.show_coordinates;
}
