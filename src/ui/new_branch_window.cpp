/*
 * Draws the new-branch window frame by frame: a scrolling child for the wizard and, below it, a
 * fixed row with confirm and cancel. The entry function returns at once unless
 * state.new_branch_open is set, then places the window and fills it. Placement and child height
 * both rely on constrained_top, so they agree on where the usable screen starts. Confirm and
 * cancel act on the state from inside the row, while the close controls just set flags that are
 * handled after ImGui::End.
 */
#include "ui/new_branch_window.h"

#include "app/app_state.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/item_log.h"
#include "plan_ops/branch_creation.h"
#include "plan_ops/branch_wizard.h"
#include "ui/widgets.h"

#include <algorithm>
#include <string>

namespace {

// The confirm row below the scroll area: separator and one button row.
float footer_height() {
    // Has to follow the layout in new_branch_window: two spacers of 3, a separator of 1, buttons
    // 32 high and three item spacings. With a spacing of 4 and a frame height below 32 this gives
    // 6 + 1 + 32 + 12 = 51.
    const ImGuiStyle& style = ImGui::GetStyle();
    return 6.0f + 1.0f + std::max(32.0f, ImGui::GetFrameHeight()) + 3.0f * style.ItemSpacing.y;
}

// Top edge of the screen part a window may use: below the docked top bar, yet leaving at least 200.
float constrained_top(float free_top, float screen_height) { return std::max(0.0f, std::min(free_top, screen_height - 200.0f)); }

// Keeps the window inside the screen below the constrained top (as far as its size allows).
void keep_inside_screen(float free_top) {
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    // With free_top 60, a screen 1080 high gives 60, while one 240 high gives 40 so that 200
    // remain.
    const float top = constrained_top(free_top, screen.y);
    // The inner max keeps each upper bound from falling below its lower one, which std::clamp
    // requires. A window 440 wide on a screen 400 wide gets the range 0 to 0 and sits at the left
    // edge.
    const ImVec2 kept{std::clamp(pos.x, 0.0f, std::max(0.0f, screen.x - size.x)),
                      std::clamp(pos.y, top, std::max(top, screen.y - size.y))};
    if (kept.x != pos.x || kept.y != pos.y) ImGui::SetWindowPos(kept);
}

// ImGui takes the id from the part after ###, so a translated label does not change the button's
// identity. The note has to follow directly, while the button is still the last item.
bool noted_button(const std::string& label, const char* id, ImVec2 size) {
    const bool clicked = ImGui::Button((label + "###" + id).c_str(), size);
    if (gui::current_context()) gui::note_item(label);
    return clicked;
}

// Stands in for the confirm button while confirming is not possible. Normal, hovered and pressed
// share one colour, so the mouse causes no visible reaction, and the click result is dropped in
// favour of false.
bool inert_button(std::string_view turkish, const char* id, ImVec2 size) {
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(55, 60, 72, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(55, 60, 72, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(55, 60, 72, 255));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 145, 160, 255));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 6.0f);
    {
        ShellFont font(gui::FontFace::Bold, 12.5f);
        (void)noted_button(ui_text(turkish), id, size);
    }
    ImGui::PopStyleVar();
    // The count must match the four colours pushed above, or the style would leak into later
    // widgets.
    ImGui::PopStyleColor(4);
    return false;
}

bool cancel_button() {
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(90, 40, 40, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(110, 50, 50, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(75, 32, 32, 255));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(250, 225, 225, 255));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 6.0f);
    const bool clicked = noted_button(ui_text("İptal"), "new_branch_cancel", {80, 32});
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(4);
    return clicked;
}

} // namespace

// On a screen 1080 high with free_top 60 this gives 1080 - 60 - 180 = 840. At a height of 400 the
// result would be 160, so the minimum of 200 applies.
float new_branch_scroll_height(float free_top, float screen_height) {
    return std::max(screen_height - constrained_top(free_top, screen_height) - 180.0f, 200.0f);
}

// Sets done but never clears it; the caller starts it at false each frame.
void branch_wizard_placeholder(bool& done) {
    if (window_close_button()) done = true;
}

// The inert variant returns false, so confirm_new_branch cannot be reached unless ready is true.
void new_branch_confirm(bool ready, AppStateRes& state) {
    const bool confirmed = ready ? accent_button("Onayla", "new_branch_confirm", true, {120, 32})
                                 : inert_button("Onayla", "new_branch_confirm", {120, 32});
    ImGui::SameLine();
    const bool cancelled = cancel_button();
    if (confirmed) (void)confirm_new_branch(state);
    else if (cancelled) cancel_new_branch(state);
}

void new_branch_window(AppStateRes& state, bool& done, ImU32 text_colour, float free_top) {
    const float most = new_branch_scroll_height(free_top, ImGui::GetIO().DisplaySize.y);
    const float room = ImGui::GetContentRegionAvail().y - footer_height();
    // The child takes what the footer leaves, between 60 and most. A room of 30 becomes 60, and
    // 900 with most at 840 becomes 840.
    const float height = std::clamp(room, std::min(60.0f, most), most);
    if (ImGui::BeginChild("###new_branch_wizard", {0.0f, height}, false)) {
        ImGui::PushStyleColor(ImGuiCol_Text, text_colour);
        branch_wizard_placeholder(done);
        ImGui::PopStyleColor();
    }
    // EndChild is due even when BeginChild returns false, hence its place outside the if.
    ImGui::EndChild();
    ImGui::Dummy({0.0f, 3.0f});
    ImGui::Separator();
    ImGui::Dummy({0.0f, 3.0f});
    new_branch_confirm(can_confirm_new_branch(state), state);
}

void draw_new_branch_window(AppStateRes& state, float free_top) {
    if (!state.new_branch_open) return;
    // Runs before Begin, so it also happens in frames where the window is collapsed.
    hold_new_branch_pick_mode(state);
    bool open = true;
    bool done = false;
    // The size applies to the first appearance, so a later resize by the user is kept;
    // NoSavedSettings keeps it out of ImGui's settings file.
    ImGui::SetNextWindowSize({440, 460}, ImGuiCond_FirstUseEver);
    if (ImGui::Begin(ui_text("+ Yeni Dal").c_str(), &open, ImGuiWindowFlags_NoSavedSettings)) {
        keep_inside_screen(free_top);
        new_branch_window(state, done, text_color(), free_top);
    }
    ImGui::End();
    // "Onayla" and "İptal" close the window themselves; the close controls leave this to us.
    if ((done || !open) && state.new_branch_open) close_new_branch_window(state);
}
