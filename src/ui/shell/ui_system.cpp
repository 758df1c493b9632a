/*
 * Runs the shell's user interface for one frame. ui_system gathers the resources and ui_frame_pass
 * does the work: state upkeep and model polling come first and run without a GUI too, then
 * shortcuts and theme, then the docked panels and the windows over the viewport. The top bar
 * returns its height, which sets the side panel's top, and the side panel returns its width, which
 * sets the console's left edge. What remains is the viewport rectangle, stored in both the handles
 * and the state.
 */
#include "ui/shell/ui_system.h"

#include "app/app_state.h"
#include "app/keyboard_shortcuts.h"
#include "i18n/translate.h"
#include "icon/app_icon_texture.h"
#include "platform/gui/gui_plugin.h"
#include "platform/os/dialogs.h"
#include "platform/os/process.h"
#include "platform/window/input.h"
#include "recorder/gif_recorder.h"
#include "render_mesh/mesh_handles.h"
#include "sim/simulation.h"
#include "ui/code/code_window.h"
#include "ui/machines/machine_library_window.h"
#include "ui/measure/collision_confirm.h"
#include "ui/measure/generation_messages_window.h"
#include "ui/measure/measure_windows.h"
#include "ui/plan/left_panel.h"
#include "ui/plan/new_branch_window.h"
#include "ui/results/results_window.h"
#include "ui/shell/command_palette.h"
#include "ui/shell/file_commands.h"
#include "ui/shell/frame_prepare.h"
#include "ui/shell/message_surfaces.h"
#include "ui/shell/model_opening_window.h"
#include "ui/shell/settings_window.h"
#include "ui/shell/theme.h"
#include "ui/shell/top_bar.h"
#include "ui/shell/unsaved_prompt_window.h"
#include "ui/shell/widgets.h"
#include "ui/sim/sim_window.h"
#include "ui/viewport/gif_button.h"
#include "ui/viewport/nav_toolbar.h"
#include "ui/viewport/pointer_cards.h"
#include "ui/viewport/status_hint.h"
#include "ui/viewport/view_cube.h"

#include <imgui.h>

#include <algorithm>

namespace {

constexpr float side_panel_min_width = 360.0f;
constexpr float side_panel_max_width = 420.0f;
constexpr float console_height = 110.0f;

// NoSavedSettings keeps these windows out of ImGui's settings file, so the side panel starts at
// its least width in each run.
constexpr ImGuiWindowFlags docked_flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                          ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollbar;

// The docked panels share their screen; each takes its space from what the earlier ones left.
struct DockedLayout {
    float top_bar_height = 0.0f;
    float side_panel_width = side_panel_min_width;
};

float draw_top_bar_panel(ShellResources& shell) {
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos({0, 0}, ImGuiCond_Always);
    // Equal least and greatest widths pin the panel to the screen's width; the height is left to
    // its contents.
    ImGui::SetNextWindowSizeConstraints({screen.x, 20.0f}, {screen.x, FLT_MAX});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, current_panel_fill());
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {16, 8});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // Returned when Begin reports nothing to draw; it matches the least height set above.
    float height = 20.0f;
    if (ImGui::Begin("###velmorandix_top_bar", nullptr, docked_flags | ImGuiWindowFlags_AlwaysAutoResize)) {
        top_bar(shell);
        // AlwaysAutoResize sizes a window from the contents of the frame before, so when the bar's
        // height changes, the panels below follow a frame later.
        height = ImGui::GetWindowHeight();
        // The toolkit's separator line along the panel's lower edge.
        ImGui::GetForegroundDrawList()->AddLine({0, height}, {screen.x, height}, ImGui::GetColorU32(ImGuiCol_Separator));
    }
    ImGui::End();
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor();
    return height;
}

float draw_side_panel(ShellResources& shell, float top) {
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const float height = std::max(screen.y - top, 1.0f);
    ImGui::SetNextWindowPos({0, top}, ImGuiCond_Always);
    // Gives only the starting width. The constraints below let the user drag it between 360 and
    // 420, while equal least and greatest heights keep the panel as tall as the space under the
    // bar.
    ImGui::SetNextWindowSize({side_panel_min_width, height}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSizeConstraints({side_panel_min_width, height}, {side_panel_max_width, height});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, current_panel_fill());
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {16, 10});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
    float width = side_panel_min_width;
    if (ImGui::Begin("SidePanel", nullptr, docked_flags & ~ImGuiWindowFlags_NoScrollbar)) {
        width = ImGui::GetWindowWidth();
        // Takes the place of window_open when there is no Simulation resource; it starts false in
        // each frame, so the panel is then told that the simulation window is closed.
        bool no_simulation = false;
        left_panel(shell.state, shell.handles, shell.simulation ? shell.simulation->window_open : no_simulation, shell.dialogs);
    }
    ImGui::End();
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor();
    return width;
}

void draw_console(AppStateRes& state, float left) {
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // Fixed to the lower edge, from the side panel's right edge to the screen's. On a screen 900
    // high it begins at 900 - 110 = 790.
    ImGui::SetNextWindowPos({left, screen.y - console_height}, ImGuiCond_Always);
    ImGui::SetNextWindowSize({std::max(screen.x - left, 1.0f), console_height}, ImGuiCond_Always);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, console_fill);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {10, 6});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {8, 2});
    if (ImGui::Begin("###velmorandix_console", nullptr, docked_flags)) console_panel(state);
    ImGui::End();
    ImGui::PopStyleVar(4);
    ImGui::PopStyleColor();
}

ShortcutKeys frame_keys(const window::Keyboard& keyboard) {
    using window::Key;
    return {ImGui::GetIO().WantTextInput, keyboard.is_ctrl_held(), keyboard.was_just_pressed(Key::K),
            keyboard.was_just_pressed(Key::Z), keyboard.was_just_pressed(Key::Y)};
}

} // namespace

void ui_system(ecs::SystemContext& ctx) {
    auto* gui_state = ctx.get_resource<gui::GuiState>();
    // Without a frame context there is nothing to draw into, and ui_frame_pass then stops after
    // the state work.
    const bool has_gui = gui_state && gui_state->frame_context();
    // Widgets are looked up by their Turkish labels whatever the language they are drawn in.
    if (has_gui) gui_state->frame_context()->item_log().set_label_translation(&tr);
    // Holds references and pointers to the resources for this call only. The last three may be
    // absent and are then null, so ui_frame_pass tests them before reading through them.
    ShellResources shell{ctx.resource<AppStateRes>(), ctx.resource<MeshHandles>(), ctx.resource<AppIconTexture>(),
                         *ctx.resource<os::NativeDialogs>().dialogs, ctx.get_resource<Simulation>(),
                         ctx.get_resource<window::Keyboard>(), ctx.get_resource<GifRecorder>()};
    ui_frame_pass(shell, ctx.resource<ecs::Time>().delta_seconds, has_gui);
}

void ui_frame_pass(ShellResources& shell, float delta_seconds, bool has_gui) {
    AppStateRes& state = shell.state;
    MeshHandles& handles = shell.handles;
    // The environment variable is read only while the state names no theme.
    prepare_frame(state, delta_seconds, state.ui_theme.empty() ? os::env_var("VX_UI_THEME") : std::nullopt);
    poll_model_opening(state, handles);
    if (!has_gui) return;
    store_accent_color(state.accent_color[0], state.accent_color[1], state.accent_color[2]);

    if (shell.keyboard && apply_ctrl_shortcuts(state, frame_keys(*shell.keyboard))) {
        // All 64 bits set is the largest value the type holds, one that no count of things in
        // memory reaches, so it cannot be taken for a real count.
        handles.points_key_count = ~std::uint64_t{0};
    }
    apply_theme_if_changed(state.ui_theme, handles.applied_theme);

    const float top = draw_top_bar_panel(shell);
    const float side = draw_side_panel(shell, top);
    draw_console(state, side);
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // On a screen of 1600 by 900, with top 92 and side 360, this runs from 360, 92 to 1600, 790.
    // In a window too low for the console, max keeps the bottom from rising above the top and
    // leaves a height of zero.
    handles.viewport = ViewportArea{side, top, screen.x, std::max(top, screen.y - console_height)};
    const ViewportRect viewport{handles.viewport.left, handles.viewport.top, handles.viewport.right, handles.viewport.bottom};
    state.free_viewport = FreeViewport{viewport.left, viewport.top, viewport.right, viewport.bottom, screen.x, screen.y};

    draw_toast(state, viewport, view_cube_area_size(state.view_cube_size) + 8.0f);
    draw_navigation_toolbar(state, handles, viewport);
    if (shell.recorder) draw_viewport_gif_button(*shell.recorder, viewport);
    const bool simulation_open = shell.simulation && shell.simulation->window_open;
    if (auto hint = status_hint_text(state, simulation_open)) {
        hint_label(*hint, viewport, status_hint_mouse_text(state, simulation_open).value_or(""));
    }
    draw_view_cube(state, handles.viewport.right, handles.viewport.top, view_menu);
    // Then, in order: navigation toolbar, status hint, view cube; the windows from the simulation
    // to the branch editor; the command palette; the windows from the pre-generation messages to
    // the new branch; the coordinate readout and the pointer card.
    if (shell.simulation) draw_simulation_window(state, *shell.simulation, top + 6.0f, shell.recorder);
    draw_code_window(state, shell.simulation, shell.dialogs, viewport);
    draw_collision_confirm(state, viewport);
    draw_settings_window(state, handles, shell.dialogs, top);
    draw_results_window(state, shell.dialogs, handles.viewport.top);
    draw_machine_library_window(state, shell.dialogs, handles.viewport.top);
    draw_measure_windows(state, handles, handles.viewport.top);
    // The top bar is already drawn, so a tool press left in pending_tool_press from here on takes
    // effect in the next frame.
    draw_command_palette(shell);
    draw_generation_messages(state, viewport);
    // Without a keyboard resource, Escape counts as not pressed.
    draw_unsaved_prompt(state, shell.dialogs,
                        shell.keyboard && shell.keyboard->was_pressed_or_repeated(window::Key::Escape));
    draw_new_branch_window(state, handles.viewport.top);
    draw_model_opening_window(state, handles);
    draw_coordinate_readout(state);
    draw_pointer_card(state);
}
