/*
 * Draws the work-offset section from the state in each frame and hands edits to the plan
 * operations. The drag fields work on copies: triple_fields reports whether a value changed and
 * whether the gesture ended, and its caller sets the new values first and closes the edit after
 * that. Which body appears depends on whether a zero is set, so defining or clearing one swaps the
 * fields for the hint or back.
 */
#include "ui/plan/wcs_zero_panel.h"

#include "app/app_state.h"
#include "i18n/translate.h"
#include "plan_ops/branch_settings.h"
#include "plan_ops/edit_steps.h"
#include "plan_ops/wcs_zero.h"
#include "platform/gui/item_log.h"
#include "ui/code/code_widgets.h"
#include "ui/plan/selection_panel.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>

#include <array>

namespace {

constexpr ImU32 kTeal = IM_COL32(77, 208, 199, 255);

void gap(float height) { ImGui::Dummy({0.0f, height}); }

// Asks about the last item drawn, so it has to follow its widget with no other item in between.
void tooltip(std::string_view turkish) {
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", ui_text(turkish).c_str());
}

void wcs_zero_row(AppStateRes& state) {
    const float full = ImGui::GetContentRegionAvail().x;
    // The 34 px kept free are the 4 px gap and the 30 px clear button: 200 available leave 166.
    // Without a zero there is nothing to clear and the button takes the full width.
    const float width = state.wcs_zero_set ? std::max(full - 34.0f, 40.0f) : full;
    const char* text = state.wcs_pick_armed ? "Modele tıkla..." : "WCS Sıfır Belirle";
    FilledButtonStyle style = state.wcs_pick_armed ? accent_fill({width, 28.0f}, 12.5f)
                                                   : FilledButtonStyle{style_color(ImGuiCol_Button), style_color(ImGuiCol_Text),
                                                                       {width, 28.0f}, 12.5f, 6.0f, false};
    // The id stays "wcs_pick" while the caption and the style follow the armed state.
    if (filled_button(text, "wcs_pick", style, "Tıklanan nokta X0 Y0 Z0 olur")) toggle_wcs_pick(state);
    if (!state.wcs_zero_set) return;
    ImGui::SameLine(0.0f, 4.0f);
    const FilledButtonStyle clear{style_color(ImGuiCol_Button), style_color(ImGuiCol_Text), {30.0f, 28.0f}, 13.0f, 6.0f, false};
    if (filled_button("⟲", "wcs_clear", clear, "WCS temizle")) clear_wcs_zero(state);
}

// Three drag fields on one row; true while one of them changed this frame. `released` tells the
// gesture ended, so the next drag is an undo step of its own.
struct TripleEdit {
    bool changed = false;
    bool released = false;
};

// The values are changed in place in the caller's array. Equal limits, such as 0 and 0, mean an
// unbounded field.
TripleEdit triple_fields(const char* id, std::array<float, 3>& values, const std::array<const char*, 3>& labels,
                         const std::array<ImU32, 3>& colors, float speed, const char* format, float low, float high) {
    TripleEdit edit;
    ImGui::PushID(id);
    // 34 px per field are set aside for its label and gaps: 342 available give (342 - 102) / 3 =
    // 80 for each. Narrow panels stop at 40.
    const float cell = std::max((ImGui::GetContentRegionAvail().x - 3.0f * 34.0f) / 3.0f, 40.0f);
    for (int i = 0; i < 3; ++i) {
        if (i > 0) ImGui::SameLine(0.0f, 6.0f);
        {
            // Scoped to the label, so the drag field keeps the surrounding font.
            ShellFont mono(gui::FontFace::Mono, 12.5f);
            ImGui::AlignTextToFramePadding();
            ImGui::TextColored(ImColor(colors[i]), "%s", labels[i]);
        }
        ImGui::SameLine(0.0f, 4.0f);
        ImGui::SetNextItemWidth(cell);
        // The three fields share the label "##v"; the index keeps their ids apart.
        ImGui::PushID(i);
        // Clamping covers typed values too, which a plain drag range does not.
        const ImGuiSliderFlags flags = low < high ? ImGuiSliderFlags_AlwaysClamp : ImGuiSliderFlags_None;
        if (ImGui::DragFloat("##v", &values[static_cast<std::size_t>(i)], speed, low, high, format, flags)) edit.changed = true;
        // True in the frame the field stops being active, even when nothing was changed, so
        // `released` can come without `changed`. It speaks of the last item and must stay right
        // behind the drag.
        if (ImGui::IsItemDeactivated()) edit.released = true;
        gui::note_item(fmt::format("{}_{}", id, i));
        ImGui::PopID();
    }
    ImGui::PopID();
    return edit;
}

void origin_fields(AppStateRes& state) {
    std::array<float, 3> origin = state.wcs_origin;
    const TripleEdit edit = triple_fields("wcs_origin", origin, {"X", "Y", "Z"},
                                          {IM_COL32(220, 60, 60, 255), IM_COL32(60, 200, 60, 255), IM_COL32(60, 100, 230, 255)},
                                          0.1f, "%.3f", 0.0f, 0.0f);
    // A change and the release can fall in the same frame, so the value is set before the edit is
    // closed; the other order would leave the last value outside its step.
    if (edit.changed) set_wcs_origin(state, {origin[0], origin[1], origin[2]});
    if (edit.released) end_edit(state);
}

void rotation_fields(AppStateRes& state) {
    // Degrees, gathered from three separate fields of the state; the drag limits keep each within
    // ±180.
    std::array<float, 3> angles{state.wcs_rx, state.wcs_ry, state.wcs_rz};
    const TripleEdit edit = triple_fields("wcs_rotation", angles, {"Rx:", "Ry:", "Rz:"},
                                          {IM_COL32(220, 60, 60, 255), IM_COL32(60, 200, 60, 255), IM_COL32(60, 100, 230, 255)},
                                          0.5f, "%.1f°", -180.0f, 180.0f);
    if (edit.changed) set_wcs_rotation(state, angles[0], angles[1], angles[2]);
    if (edit.released) end_edit(state);
}

void defined_zero(AppStateRes& state) {
    const auto& o = state.wcs_origin;
    {
        ShellFont mono(gui::FontFace::Mono, 12.5f);
        // Written before the fields below run, so during a drag this line shows the origin of the
        // frame before.
        colored_label(fmt::format("Orijin: X{:.2f}  Y{:.2f}  Z{:.2f}", o[0], o[1], o[2]), 12.5f, kTeal);
    }
    origin_fields(state);
    gap(4);
    colored_label("Eksen Rotasyonu (derece):", 12.5f, weak_text_color());
    rotation_fields(state);
    if (ImGui::Button(ui_label("Rotasyonu Sıfırla", "wcs_rotation_reset").c_str())) reset_wcs_rotation(state);
    gui::note_item("wcs_rotation_reset");
    if (state.points.empty()) return;
    gap(4);
    colored_label("Noktalar (WCS koordinatı):", 12.5f, weak_text_color());
    const ImU32 accent = gui::to_packed(current_accent_color());
    // Stays pushed to the end of the function, for the whole list.
    ShellFont mono(gui::FontFace::Mono, 12.5f);
    // Worked out after the fields, from the state as this frame's edits left it.
    for (const WcsPointLine& line : points_in_wcs(state)) {
        const std::string text =
            fmt::format("{}: X{:.3f} Y{:.3f} Z{:.3f}", given_name(line.name), line.wcs.x, line.wcs.y, line.wcs.z);
        // Passed through "%s" because a point's name may hold a percent sign.
        ImGui::TextColored(ImColor(accent), "%s", text.c_str());
        gui::note_item(text);
    }
}

void approach_direction_buttons(AppStateRes& state) {
    for (const DirectionButton& button : direction_buttons()) {
        const std::string id = fmt::format("new_dir_{}", button.code);
        // Code 0 starts the line; each higher code joins it while its estimated width, the text
        // plus 16, still fits, and wraps otherwise.
        if (button.code > 0) same_line_if_fits(ImGui::CalcTextSize(ui_text(button.label).c_str()).x + 16.0f);
        if (accent_button(button.label, id, state.new_point_dir == button.code, {34.0f, 24.0f})) {
            // Sets the choice for new points only; the points in the list are not touched.
            state.new_point_dir = button.code;
        }
        gui::note_item(id);
        hover_text(button.hover);
    }
}

}  // namespace

void wcs_zero_panel(AppStateRes& state) {
    section_title("WCS SIFIR NOKTASI");
    wcs_zero_row(state);
    if (state.wcs_zero_set) {
        defined_zero(state);
    } else {
        colored_label("Tanımlı değil (model koordinatları)", 12.5f, weak_text_color());
        ImGui::SameLine();
        // The branch was chosen before the click, so the drag fields appear in the next frame at
        // the earliest.
        if (ImGui::SmallButton(ui_label("Elle gir", "wcs_type").c_str())) define_wcs_zero_at_model_origin(state);
        gui::note_item("wcs_type");
        tooltip("WCS sıfırını model sıfırında (X0 Y0 Z0) tanımlar; değerleri sonra yazın ya da sürükleyin.");
    }
    gap(6);
    section_title("YAKLAŞIM YÖNÜ");
    approach_direction_buttons(state);
    colored_label("Oto: yüzey normali", 12.5f, weak_text_color());
    gap(6);
}

void advanced_section(AppStateRes& state) {
    bool open = false;
    {
        // The block ends the bold font before the body is drawn.
        ShellFont font(gui::FontFace::Bold, 14.0f);
        push_section_caption_colors();
        open = ImGui::CollapsingHeader(ui_label("GELİŞMİŞ", "left_panel_advanced").c_str());
        // Has to equal the number of colours push_section_caption_colors pushes, or ImGui's colour
        // stack goes out of balance.
        ImGui::PopStyleColor(4);
    }
    gui::note_item("left_panel_advanced");
    if (open) wcs_zero_panel(state);
}
