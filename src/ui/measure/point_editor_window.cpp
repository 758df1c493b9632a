// The point approach editor ("Nokta #{} — Düzenle"): position, approach and retract directions and
// distances, explicit approach and retreat points, and "Uygula", "İptal", "🗑 Sil".
#include "ui/measure/measure_windows.h"

#include "app/app_state.h"
#include "plan_ops/branch_settings.h"
#include "plan_ops/point_editor.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/item_log.h"
#include "render_mesh/mesh_handles.h"
#include "ui/measure/dialog_widgets.h"
#include "ui/shell/theme.h"
#include "ui/shell/widgets.h"

#include <imgui_stdlib.h>

#include <fmt/format.h>

#include <array>

namespace {

namespace text = point_editor_text;

// Edits the string in place. The ### prefix hides the id from the screen while still giving the
// field its identity, so ids must differ within the window.
void text_field(std::string_view id, std::string& value, float width) {
    ImGui::SetNextItemWidth(width);
    (void)ImGui::InputText(("###" + std::string(id)).c_str(), &value);
    // Comes directly after the input, while the field is still ImGui's last item, and is skipped
    // when there is no current gui context.
    if (gui::current_context()) gui::note_item(id);
}

// Lays the three coordinates out as label and field, with the fields starting at one common x. The
// texts are edited as typed; nothing is parsed here.
void position_grid(AppStateRes& state) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {8.0f, 6.0f});
    std::array<std::string*, 3> fields{&state.edit_x_text, &state.edit_y_text, &state.edit_z_text};
    const float left = ImGui::GetCursorPosX();
    float field_x = 0.0f;
    // Measures the labels as translated, so the fields line up in each language. With the cursor
    // at 8 and a widest label of 30, they start at 8 + 30 + 8 = 46.
    for (std::string_view label : text::kPositionLabels) field_x = std::max(field_x, ImGui::CalcTextSize(ui_text(label).c_str()).x);
    for (std::size_t i = 0; i < 3; ++i) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(ui_text(text::kPositionLabels[i]).c_str());
        ImGui::SameLine(left + field_x + 8.0f);
        text_field(fmt::format("edit_pos_{}", i), *fields[i], 140.0f);
    }
    ImGui::PopStyleVar();
}

// A one-of-many choice: the button whose code equals `choice` is drawn as active, and a press
// stores its code. The id prefix keeps the approach row's buttons distinct from the retract row's.
void direction_row(std::string_view label, std::string_view id, std::uint8_t& choice) {
    vertical_space(8.0f);
    ImGui::TextUnformatted(ui_text(label).c_str());
    bool first = true;
    for (const DirectionButton& button : direction_buttons()) {
        // The first button starts the line below the label; later ones join the line only while
        // they fit, so a long translation wraps instead of running out of the window.
        if (!first) same_line_if_room(button.label);
        first = false;
        const std::string button_id = fmt::format("{}_{}", id, button.code);
        // A press changes `choice` in the middle of the loop: buttons further on already draw with
        // the new value, this one and those before it follow in the next frame.
        if (accent_button(button.label, button_id, choice == button.code)) choice = button.code;
        note_item_id(button_id);
        item_hover(button.hover);
    }
}

void distance_row(std::string_view label, std::string_view hover, std::string_view id, std::string& value) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(ui_text(label).c_str());
    item_hover(hover);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(70.0f);
    (void)translated_hint_input(id, value, text::kDistanceHint);
}

// The inputs of one explicit point block. `texts` is a reference into the state, so typing reaches
// the state directly, and the row must not outlive it. An empty `automatic` means there is no
// computed point to show or return to.
struct PointGroupRow {
    std::string_view label;
    std::string_view id;
    std::array<std::string, 3>& texts;
    EditedEnd end;
    bool is_manual;
    std::optional<Vec3> automatic;
};

void explicit_point_group(AppStateRes& state, const PointGroupRow& group) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(ui_text(group.label).c_str());
    item_hover(text::kPointHover);
    if (group.is_manual) {
        ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        dialog_text(text::kManual, gui::to_packed(current_accent_color()), 11.0f);
    }
    ImGui::SameLine();
    const std::string hover = group.automatic ? automatic_point_hover(*group.automatic) : std::string();
    // The button stands first in the condition so that it is drawn in any case; without an
    // automatic point its press has no effect and its hover text is empty.
    if (small_button(text::kResetToAutomatic, fmt::format("{}_auto", group.id), hover) && group.automatic) {
        reset_to_automatic(state, group.end);
    }
    constexpr std::array<const char*, 3> axes{"X", "Y", "Z"};
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0) ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        ImGui::PushStyleColor(ImGuiCol_Text, weak_text_color());
        ImGui::TextUnformatted(axes[i]);
        ImGui::PopStyleColor();
        ImGui::SameLine();
        text_field(fmt::format("{}_{}", group.id, i), group.texts[i], 92.0f);
    }
    vertical_space(4.0f);
}

// Apply, cancel and delete are only noted in `requests` and carried out by the caller after the
// window is drawn. Typed texts, direction choices and a reset to automatic change the state at
// once.
void point_approach_editor(AppStateRes& state, const PointEditorView& view, PointEditorRequests& requests) {
    position_grid(state);
    direction_row(text::kApproachDirection, "edit_approach_dir", state.edit_approach_dir);
    distance_row(text::kApproachDistance, text::kApproachDistanceHover, "edit_approach_dist", state.edit_approach_dist_text);
    direction_row(text::kRetractDirection, "edit_retract_dir", state.edit_retract_dir);
    distance_row(text::kRetractDistance, text::kRetractDistanceHover, "edit_retract_dist", state.edit_retract_dist_text);
    vertical_space(8.0f);
    // The view holds both automatic points as one pair, approach first and retreat second, so
    // either both are present or neither is.
    const std::optional<Vec3> approach = view.automatic ? std::optional<Vec3>(view.automatic->first) : std::nullopt;
    const std::optional<Vec3> retreat = view.automatic ? std::optional<Vec3>(view.automatic->second) : std::nullopt;
    explicit_point_group(state, {text::kApproachPoint, "edit_approach_pt", state.edit_approach_pt_texts,
                                 EditedEnd::Approach, view.approach_is_manual, approach});
    explicit_point_group(state, {text::kRetreatPoint, "edit_retreat_pt", state.edit_retreat_pt_texts,
                                 EditedEnd::Retreat, view.retreat_is_manual, retreat});
    vertical_space(6.0f);
    if (confirm_button(text::kApply, "edit_apply", std::nullopt, {90, 32})) requests.apply = true;
    ImGui::SameLine();
    if (cancel_button("edit_cancel")) requests.cancel = true;
    // The button's width is needed before it is drawn, so it is put together from the text and the
    // padding on both sides. With the content's right edge at 400 and a width of 60, the button
    // starts at 340.
    const float remove_width =
        ImGui::CalcTextSize(ui_text(text::kDelete).c_str()).x + 2 * ImGui::GetStyle().FramePadding.x;
    ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - remove_width));
    // The error colour is adjusted to the button's own background, so it stays legible in themes
    // where the two would be close.
    ImGui::PushStyleColor(ImGuiCol_Text, readable_on(dialog_color::error, ImGui::GetColorU32(ImGuiCol_Button)));
    if (text_button(text::kDelete, "edit_delete", {0, 32})) requests.remove = true;
    ImGui::PopStyleColor();
}

}  // namespace

void draw_point_editor_window(AppStateRes& state, MeshHandles& handles, float free_top) {
    // Runs before anything is drawn; an empty result means there is no editor to show in this
    // frame.
    const std::optional<PointEditorView> view = point_editor_frame(state);
    if (!view) return;
    // Starts empty in each frame, so a press is handled once and does not carry over.
    PointEditorRequests requests;
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse;
    const auto content = [&] {
        point_approach_editor(state, *view, requests);
        return false;  // its "× Kapat" is a cancel request
    };
    if (tool_window(ui_text(view->title), free_top, {0.0f, 0.0f}, content, flags)) requests.cancel = true;
    // The requests are handled only after the window is finished, because the content still reads
    // the view while drawing. A true result spoils the remembered point count, which forces the
    // point display to be rebuilt.
    if (finish_point_editor_frame(state, requests)) handles.points_key_count = ~std::uint64_t{0};
}
