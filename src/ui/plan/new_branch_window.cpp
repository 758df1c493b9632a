/*
 * Draws the new-branch window from the outside in: the outer function owns the window and its
 * closing, the middle one divides the height between the wizard and the confirm row, and the last
 * one acts on the two buttons. The pieces share the new-branch state inside the app state.
 */
#include "ui/plan/new_branch_window.h"

#include "app/app_state.h"
#include "plan_ops/branch_creation.h"
#include "plan_ops/branch_wizard.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/item_log.h"
#include "ui/shell/widgets.h"

#include <algorithm>
#include <string>

namespace {

// The confirm row below the scroll area: two gaps around the separator and one button row, each
// after the item spacing.
float footer_height() {
    const ImGuiStyle& style = ImGui::GetStyle();
    return 6.0f + 1.0f + std::max(32.0f, ImGui::GetFrameHeight()) + 4.0f * style.ItemSpacing.y;
}

} // namespace

// With a constrained top of 100 on a screen 1080 high this gives 1080 - 100 - 180 = 800; a top of
// 300 on a screen 500 high would leave 20, so 200 is used.
float new_branch_scroll_height(float free_top, float screen_height) {
    return std::max(screen_height - constrained_window_top(free_top, screen_height) - 180.0f, 200.0f);
}

void new_branch_confirm(bool ready, AppStateRes& state) {
    // Both arms draw a button under the same id, but the inert one always yields false through the
    // comma operator.
    const bool confirmed = ready ? accent_button("Onayla", "new_branch_confirm", true, {120, 32})
                                 : (inert_button("Onayla", "new_branch_confirm", {120, 32}), false);
    ImGui::SameLine();
    const bool cancelled = cancel_button("new_branch_cancel");
    if (confirmed) (void)confirm_new_branch(state);
    else if (cancelled) cancel_new_branch(state);
}

void new_branch_window(AppStateRes& state, bool& done, ImU32 text_colour, float free_top) {
    const float most = new_branch_scroll_height(free_top, ImGui::GetIO().DisplaySize.y);
    const float room = ImGui::GetContentRegionAvail().y - footer_height();
    // The lower bound is itself capped by the upper one because std::clamp needs them in order. A
    // room of 20 still gives the wizard 60.
    const float height = std::clamp(room, std::min(60.0f, most), most);
    if (ImGui::BeginChild("###new_branch_wizard", {0.0f, height}, false)) {
        ImGui::PushStyleColor(ImGuiCol_Text, text_colour);
        branch_wizard(state, done, text_colour);
        ImGui::PopStyleColor();
    }
    ImGui::EndChild();
    ImGui::Dummy({0.0f, 3.0f});
    ImGui::Separator();
    ImGui::Dummy({0.0f, 3.0f});
    // Readiness is asked after the wizard has run, so a click made there in this frame already
    // counts.
    new_branch_confirm(can_confirm_new_branch(state), state);
}

void draw_new_branch_window(AppStateRes& state, float free_top) {
    if (!state.new_branch_open) return;
    hold_new_branch_pick_mode(state);
    bool open = true;
    bool done = false;
    ImGui::SetNextWindowSize({440, 460}, ImGuiCond_FirstUseEver);
    if (ImGui::Begin(ui_text("+ Yeni Dal").c_str(), &open, ImGuiWindowFlags_NoSavedSettings)) {
        keep_window_inside_screen(free_top);
        new_branch_window(state, done, text_color(), free_top);
    }
    // End must be called even when Begin returns false for a collapsed window.
    ImGui::End();
    // "Onayla" and "İptal" close the window themselves; the close controls leave this to us.
    if ((done || !open) && state.new_branch_open) close_new_branch_window(state);
}
