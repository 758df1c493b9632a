#include "ui/plan/left_panel.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "plan_ops/branch_wizard.h"
#include "platform/gui/item_log.h"
#include "render_mesh/mesh_handles.h"
#include "ui/code/code_widgets.h"
#include "ui/code/code_window_actions.h"
#include "ui/plan/distance_panel.h"
#include "ui/plan/grid_count_row.h"
#include "ui/plan/operations_panel.h"
#include "ui/plan/plan_tree.h"
#include "ui/plan/selection_panel.h"
#include "ui/plan/undo_history.h"
#include "ui/plan/wcs_zero_panel.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

constexpr gui::Color32 success_green{95, 191, 122, 255};
constexpr ImU32 warning_orange = IM_COL32(235, 160, 50, 255);
constexpr ImU32 measuring_teal = IM_COL32(77, 208, 199, 255);

void generate_button(bool has_points, AppStateRes& state) {
    const float width = std::max(ImGui::GetContentRegionAvail().x - 112.0f, 120.0f);
    FilledButtonStyle style = accent_fill({width, 34.0f});
    const char* hover = "Ölçüm programını üret ve parametrelerle birlikte pencerede aç";
    if (!has_points) {
        style.fill = style_color(ImGuiCol_Button);
        style.ink = style_color(ImGuiCol_TextDisabled);
        hover = "Önce en az bir ölçüm noktası ekleyin";
    }
    if (filled_button("⚡  KOD ÜRET  »", "generate_code", style, hover) && has_points) (void)press_generate(state);
}

// "Geri" or "İleri": enabled while its stack holds a step; the label of that step is made only
// while the button is hovered or clicked.
void history_button(bool is_undo, float width, AppStateRes& state, MeshHandles& handles) {
    const std::vector<SavedProject>& stack = is_undo ? state.undo_stack : state.redo_stack;
    const auto step_label = [&] { return next_history_step_label(state, is_undo); };
    ImGui::BeginDisabled(stack.empty());
    bool clicked = false;
    {
        // A word longer than the button (German "Rückgängig") is set smaller, and where even that
        // does not fit the button shows its arrow; the tooltip names the step either way.
        const char* word = is_undo ? "Geri" : "İleri";
        const float room = width - 2.0f * ImGui::GetStyle().FramePadding.x;
        float size = 12.5f;
        std::string shown = word;
        for (const float candidate : {12.5f, 10.5f}) {
            size = candidate;
            ShellFont measure(gui::FontFace::Proportional, candidate);
            if (ImGui::CalcTextSize(ui_text(word).c_str()).x <= room) break;
            if (candidate == 10.5f) shown = is_undo ? "↩" : "↪";
        }
        ShellFont font(gui::FontFace::Proportional, size);
        clicked = ImGui::Button(ui_label(shown, is_undo ? "undo" : "redo").c_str(), {width, 34.0f});
    }
    gui::note_item(is_undo ? "undo" : "redo");
    if (!stack.empty() && ImGui::IsItemHovered()) {
        const std::string text = is_undo ? fmt::format("Geri al: {}  (Ctrl+Z)", step_label())
                                         : fmt::format("Yinele: {}  (Ctrl+Y)", step_label());
        ImGui::SetTooltip("%s", ui_text(text).c_str());
    }
    ImGui::EndDisabled();
    if (!clicked || stack.empty()) return;
    if (undo_or_redo_with_message(state, is_undo)) handles.points_key_count = ~std::uint64_t{0};
}

const char* direction_code(std::uint8_t dir) {
    static constexpr std::array<const char*, 6> codes{"-Z", "+Z", "-Y", "+Y", "-X", "+X"};
    return dir >= 1 && dir <= 6 ? codes[dir - 1] : "";
}

void notices(const AppStateRes& state) {
    if (state.new_point_dir >= 1 && state.new_point_dir <= 6) {
        colored_label(fmt::format("⚠ Yaklaşım yönü sabit: {} (Gelişmiş)", direction_code(state.new_point_dir)), 12.5f,
                      warning_orange);
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip("%s", ui_text("Yeni noktalar yüzey normali yerine bu yönden yaklaşır. Gelişmiş başlığından "
                                            "Oto'ya alın.").c_str());
        }
    }
    if (state.wcs_zero_set) colored_label("WCS kaydırması açık (Gelişmiş)", 12.5f, measuring_teal);
}

} // namespace

void generate_code_button(bool has_points, AppStateRes& state, MeshHandles& handles) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {4.0f, ImGui::GetStyle().ItemSpacing.y});
    const float row = ImGui::GetContentRegionAvail().x;
    generate_button(has_points, state);
    // "Geri" and "İleri" share what the wide button leaves of the row.
    const float rest = std::max((row - ImGui::GetItemRectSize().x - 8.0f) * 0.5f, 0.0f);
    ImGui::SameLine();
    history_button(true, rest, state, handles);
    ImGui::SameLine();
    history_button(false, rest, state, handles);
    ImGui::PopStyleVar();
}

void simulation_toggle(bool& sim_window_open) {
    const FilledButtonStyle style =
        sim_window_open ? FilledButtonStyle{success_green, label_on_accent(success_green),
                                            {ImGui::GetContentRegionAvail().x, 34.0f}}
                        : accent_fill({ImGui::GetContentRegionAvail().x, 34.0f});
    const char* text = sim_window_open ? "⚙  Simülasyonu Kapat" : "⚙  Simülasyonu Aç";
    if (filled_button(text, "sim_toggle", style)) sim_window_open = !sim_window_open;
}

// "+  Yeni Dal" and the name of the active branch, the row above the plan tree.
void new_branch_button(AppStateRes& state) {
    FilledButtonStyle style = accent_fill({0.0f, 24.0f}, 11.0f);
    style.rounding = 5.0f;
    if (filled_button("+  Yeni Dal", "new_branch", style, "Yeni bir dal aç — ne yapmak istediğini sorar (önce makine seçili olmalı)")) {
        (void)open_new_branch_window(state);
    }
    if (const auto label = active_branch_label(state)) {
        ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        colored_label(*label, 12.5f, weak_text_color());
    }
}

void left_panel(AppStateRes& state, MeshHandles& handles, bool& sim_window_open, os::Dialogs& dialogs) {
    const bool has_points = !state.points.empty();
    const float panel_height = ImGui::GetContentRegionAvail().y;
    ImGui::Dummy({0.0f, 4.0f});
    generate_code_button(has_points, state, handles);
    ImGui::Dummy({0.0f, 6.0f});
    simulation_toggle(sim_window_open);
    ImGui::Dummy({0.0f, 8.0f});
    ImGui::Separator();
    ImGui::Dummy({0.0f, 6.0f});
    notices(state);
    advanced_section(state);
    grid_hint_section(state);
    ImGui::Dummy({0.0f, 10.0f});
    operations_section(state, handles, dialogs);
    selected_item_section(state, handles);
    const float tree_top = ImGui::GetCursorPosY();
    TreeRequests tree_requests = begin_plan_tree(state);
    new_branch_button(state);
    // The tree may be as tall as the panel less the rest of its section, its heading and the rows
    // below it as tall as they were last frame: with the sections above open the panel scrolls to
    // the tree and then shows all of it, rather than the tree showing a few rows.
    ImGuiStorage* memory = ImGui::GetStateStorage();
    const ImGuiID rest_key = ImGui::GetID("plan_tree_section_rest");
    const float rest = memory->GetFloat(rest_key, ImGui::GetCursorPosY() - tree_top + 70.0f);
    const float tree_height = plan_tree_body(state, handles, tree_requests, panel_height - rest);
    clear_all_button(state, handles);
    distance_calculation(state);
    const float section = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y - tree_top;
    memory->SetFloat(rest_key, section - tree_height);
}
