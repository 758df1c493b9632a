/*
 * Draws the unsaved-changes dialog in the frames where its flag in the state is set, and turns a
 * click or Escape into one choice. prompt_buttons() returns the clicked button's choice, or
 * nothing. draw_unsaved_prompt() joins that with the Escape key once the window is finished and
 * passes an answer, if there is one, to apply_unsaved_choice(). A static flag remembers the last
 * frame's visibility, which tells opening from staying open.
 */
#include "ui/shell/unsaved_prompt_window.h"

#include "app/app_state.h"
#include "app/unsaved_prompt.h"
#include "ui/measure/dialog_widgets.h"
#include "ui/shell/widgets.h"

#include <imgui.h>

namespace {

std::optional<UnsavedChoice> prompt_buttons() {
    std::optional<UnsavedChoice> choice;
    if (accent_button("Kaydet", "unsaved_save", true, {100, 30})) choice = UnsavedChoice::Save;
    ImGui::SameLine();
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(70, 35, 35, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(88, 44, 44, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(60, 30, 30, 255));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(240, 225, 225, 255));
    if (text_button("Kaydetme", "unsaved_dont_save", {100, 30})) choice = UnsavedChoice::DontSave;
    ImGui::PopStyleColor(4);
    ImGui::SameLine();
    if (text_button("İptal", "unsaved_cancel", {90, 30})) choice = UnsavedChoice::Cancel;
    return choice;
}

} // namespace

void draw_unsaved_prompt(AppStateRes& state, os::Dialogs& dialogs, bool escape_pressed) {
    // Raised above the other windows when it opens; afterwards they stay usable.
    static bool shown_last_frame = false;
    const bool opening = state.show_unsaved_prompt && !shown_last_frame;
    // Updated before the early return, so a hidden frame clears it and the next opening takes the
    // focus again.
    shown_last_frame = state.show_unsaved_prompt;
    if (!state.show_unsaved_prompt) return;
    const std::string message = unsaved_prompt_message(state);
    std::optional<UnsavedChoice> clicked;

    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // The pivot of one half puts the window's centre, not its corner, at mid-screen: (640, 360) on
    // a 1280 by 720 display.
    ImGui::SetNextWindowPos({screen.x * 0.5f, screen.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
    if (opening) ImGui::SetNextWindowFocus();
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin(ui_label("Kaydedilmemiş değişiklikler", "unsaved_prompt").c_str(), nullptr, flags)) {
        {
            ShellFont font(gui::FontFace::Proportional, 12.5f);
            ImGui::TextUnformatted(ui_text(message).c_str());
            ImGui::TextUnformatted(ui_text(unsaved_prompt_question(state)).c_str());
        }
        ImGui::Dummy({0, 10});
        clicked = prompt_buttons();
    }
    // End() is due even when Begin() returned false; no button was drawn then, and only Escape can
    // answer.
    ImGui::End();

    if (const auto answer = unsaved_prompt_answer(clicked, escape_pressed)) apply_unsaved_choice(state, *answer, dialogs);
}
