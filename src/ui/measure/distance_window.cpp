// The distance window ("📏 Mesafe Ölçümü"): the snap option, the clicks A and B, the live readout,
// Z equalising, entry and exit of the two touches and the creation of the distance branch.
#include "ui/measure/measure_windows.h"

#include "app/app_state.h"
#include "plan_ops/distance_tool.h"
#include "render_mesh/mesh_handles.h"
#include "ui/measure/dialog_widgets.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

constexpr ImU32 analysis_colour = IM_COL32(200, 210, 225, 255);


void readout_box(const AppStateRes& state, Vec3 a, Vec3 b) {
    const DistanceReadout readout = distance_readout(a, b, state.distance_normals, state.mesh ? &*state.mesh : nullptr);
    result_box("distance_readout", [&] {
        dialog_text(readout.distance, dialog_color::key_value, 14.0f);
        dialog_text(readout.delta, dialog_color::row_label, 12.5f, gui::FontFace::Mono);
        dialog_text(readout.plane, dialog_color::row_label, 12.5f, gui::FontFace::Mono);
        for (const std::string& line : readout.analysis) dialog_text(line, analysis_colour);
    });
}

void equalize(AppStateRes& state, MeshHandles& handles, float z) {
    (void)equalize_distance_z(state, z);  // a refusal is logged by it
    rebuild_points(handles);
}

void equalize_rows(AppStateRes& state, MeshHandles& handles, Vec3 a, Vec3 b) {
    vertical_space(6.0f);
    section_title("Z EŞİTLE");
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(ui_text("Ortak Z:").c_str());
    item_hover("İki noktayı da bu Z'ye alır; her nokta kendi yüzeyine yeniden oturtulur (dikey duvarda sadece Z kayar).");
    ImGui::SameLine();
    float common = distance_common_z(a, b);
    if (drag_float("distance_common_z", common, {0.1f, 0.0f, 0.0f, "%.3f mm", 110.0f})) equalize(state, handles, common);
    ImGui::SameLine();
    const bool differ = distance_heights_differ(a, b);
    if (differ) {
        if (text_button("Z'leri eşitle", "distance_equalize")) equalize(state, handles, (a.z + b.z) / 2.0f);
        item_hover("Ortalama Z'ye al");
        dialog_hint(distance_height_note(a, b));
    } else {
        ImGui::AlignTextToFramePadding();
        dialog_text("eşit", dialog_color::valid);
    }
}

void entry_exit_rows(AppStateRes& state) {
    vertical_space(6.0f);
    section_title("GİRİŞ / ÇIKIŞ");
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(ui_text("Yön:").c_str());
    for (const DistanceDirection& choice : distance_direction_choices()) {
        same_line_if_room(choice.label);
        const std::string button_id = fmt::format("distance_dir_{}", choice.value);
        if (accent_button(choice.label, button_id, state.distance_dir_choice == choice.value)) {
            choose_distance_direction(state, choice.value);
        }
        note_item_id(button_id);
        item_hover(choice.hover);
    }
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(ui_text("Yaklaşma / uzaklaşma mesafesi (mm):").c_str());
    item_hover("Boş = Oto (global güvenli mesafe). Delik duvarında karşı duvara taşmamak için yarıçaptan küçük bir "
               "değer verin. Dal oluşturulunca iki noktaya da yazılır; sonradan nokta düzenleme penceresinden tek tek "
               "değiştirilebilir.");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(70.0f);
    (void)translated_hint_input("distance_approach", state.distance_approach_text, "Oto");
}

void create_branch_row(AppStateRes& state, MeshHandles& handles) {
    vertical_space(6.0f);
    const std::optional<std::string> refusal = check_distance_branch(state);
    if (refusal && distance_points_off_surface(state)) dialog_text(*refusal, dialog_color::error);
    if (!confirm_button("Mesafe dalı oluştur (2 gerçek dokunuş)", "distance_create", refusal, {200, 30})) {
        if (!refusal) {
            item_hover("İki noktayı gerçek dokunuş olarak yeni bir Mesafe dalına ekler; makine aralarındaki mesafeyi "
                       "kendi değişkenine hesaplar/raporlar.");
        }
        return;
    }
    (void)create_distance_branch(state);  // a refusal is logged by it
    rebuild_points(handles);
}

// The window's content; `clicks` is the number of clicks taken before the window was drawn.
void distance_tool(AppStateRes& state, MeshHandles& handles, std::size_t clicks) {
    {
        // The theme's frame fill is nearly the window's own in the light themes: an outline and a
        // check mark in the text colour keep the box readable in every theme.
        ImGui::PushStyleColor(ImGuiCol_FrameBg, inactive_widget_color());
        ImGui::PushStyleColor(ImGuiCol_Border, weak_text_color());
        ImGui::PushStyleColor(ImGuiCol_CheckMark, text_color());
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
        ImGui::Checkbox(ui_label("Merkeze yakala (delik/pim/küre)", "distance_snap").c_str(), &state.snap_to_center);
        ImGui::PopStyleVar();
        ImGui::PopStyleColor(3);
    }
    item_hover("Açıkken silindir yüzüne tıklamak, o derinlikte eksen üzerindeki merkezi; küreye tıklamak kürenin "
               "merkezini seçer (STEP/IGES CAD verisi). Merkezden merkeze mesafe için.");
    for (const std::string& line : distance_point_lines(state)) dialog_text(line, text_color(), 12.5f, gui::FontFace::Mono);
    if (const std::optional<std::string> hint = distance_pick_hint(state)) dialog_hint(*hint);
    const bool pair = clicks >= 2 && state.distance_points.size() >= 2;
    if (pair) {
        const Vec3 a = state.distance_points[0];
        const Vec3 b = state.distance_points[1];
        vertical_space(6.0f);
        readout_box(state, a, b);
        vertical_space(6.0f);
        dialog_hint("Yeni bir ölçüm için modelde tekrar tıklayın (A yenilenir).");
        equalize_rows(state, handles, a, b);
        entry_exit_rows(state);
    }
    vertical_space(8.0f);
    tool_window_footer();
    if (clicks >= 1) {
        if (text_button("↩ Son noktayı geri al", "distance_undo")) {
            undo_last_distance_point(state);
            rebuild_points(handles);
        }
        ImGui::SameLine();
        if (text_button("Temizle", "distance_clear")) {
            clear_distance_points(state);
            rebuild_points(handles);
        }
        item_hover("Esc");
    }
    if (pair) create_branch_row(state, handles);
}

}  // namespace

void draw_distance_window(AppStateRes& state, MeshHandles& handles, float free_top) {
    if (!distance_window_shown(state)) return;
    if (!state.distance_points.empty() && escape_pressed_outside_text() && escape_distance_tool(state)) {
        rebuild_points(handles);
        return;
    }
    const std::size_t clicks = state.distance_points.size();
    const auto content = [&] {
        distance_tool(state, handles, clicks);
        return false;
    };
    if (tool_window(ui_text("📏 Mesafe Ölçümü") + "###distance_window", free_top, {360.0f, 320.0f}, content)) {
        close_distance_tool(state);
        rebuild_points(handles);
    }
}
