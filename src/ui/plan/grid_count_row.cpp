/*
 * Draws the grid hints and two drag fields while the grid pick mode is on, and writes the counts
 * straight into the app state.
 */
#include "ui/plan/grid_count_row.h"

#include "app/app_state.h"
#include "platform/gui/item_log.h"
#include "ui/code/code_widgets.h"
#include "ui/shell/settings_actions.h"
#include "ui/shell/widgets.h"

#include <algorithm>

namespace {

void grid_count_field(const char* turkish, const char* id, std::uint64_t& stored) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(ImColor(weak_text_color()), "%s", ui_text(turkish).c_str());
    ImGui::SameLine();
    int shown = grid_count_shown(stored);
    ImGui::SetNextItemWidth(70.0f);
    // The speed of 0.1 makes ten pixels of dragging one step. The stored count is written only
    // when the field reports a change, so drawing alone never alters it, and the clamp to 2 … 20
    // keeps the cast to unsigned from seeing a negative number.
    if (ImGui::DragInt((std::string("##") + id).c_str(), &shown, 0.1f, 2, 20, "%d", ImGuiSliderFlags_AlwaysClamp)) {
        stored = static_cast<std::uint64_t>(std::clamp(shown, 2, 20));
    }
    gui::note_item(id);
}

}  // namespace

void grid_hint_section(AppStateRes& state) {
    if (state.pick_mode != PickMode::Grid) return;
    ImGui::Dummy({0.0f, 4.0f});
    colored_label("Grid boyutu:", 12.5f, weak_text_color());
    ImGui::PushTextWrapPos(0.0f);
    colored_label("Yüzeyde basılı tutup sürükleyin — bırakınca noktalar oluşturulur.", 12.5f, weak_text_color());
    ImGui::PopTextWrapPos();
    grid_count_field("N:", "left_grid_n", state.grid_columns);
    ImGui::SameLine();
    grid_count_field("M:", "left_grid_m", state.grid_rows);
}
