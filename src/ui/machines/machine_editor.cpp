/*
 * Draws one frame of the machine editor and settles what becomes of the working copy when the
 * frame ends. machine_editor_mode owns the copy, lets the warning block and the three sections
 * change it by reference inside a scroll area, then moves it into machine_editor_bar. The bar
 * passes it on in one of three ways: committed, cancelled, or put back into state.editor_machine
 * for the next frame. A flag in the GUI context's memory carries over whether the editor has been
 * shown, so that a newly opened copy starts at the top.
 */
#include "ui/machines/machine_editor.h"

#include "app/app_state.h"
#include "codegen/generation_preconditions.h"
#include "library/machine_library_edits.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/item_log.h"
#include "ui/machines/machine_editor_tabs.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

namespace {

const gui::MemoryKey editor_shown_key{"velmorandix.machine_editor_shown"};

constexpr ImU32 foreign_template_colour = IM_COL32(224, 90, 78, 255);

// The save row below the scroll area: 10 points of space and one button row.
float footer_height() { return 10.0f + std::max(32.0f, ImGui::GetFrameHeight()) + 2.0f * ImGui::GetStyle().ItemSpacing.y; }

// Reads the flag and sets it in the same call, so a second call in one frame would already answer
// true. Without a GUI context it answers false and stores nothing.
bool editor_shown_before() {
    gui::GuiContext* context = gui::current_context();
    if (!context) return false;
    const bool shown = context->memory().get<bool>(editor_shown_key).value_or(false);
    context->memory().set(editor_shown_key, true);
    return shown;
}

void draw_foreign_templates(Machine& copy, AppStateRes& state) {
    const std::vector<ForeignTemplateCommands> found = find_foreign_template_commands(copy);
    if (found.empty()) return;
    ImGui::Dummy({0.0f, 6.0f});
    {
        ShellFont small(gui::FontFace::Proportional, 12.5f);
        ImGui::PushStyleColor(ImGuiCol_Text, foreign_template_colour);
        for (const ForeignTemplateCommands& entry : found) {
            const std::string line =
                fmt::format("⚠ {}: başka kontrole ait komut: {}", entry.template_name, foreign_words_text(entry));
            // The line is passed as an argument of "%s", so a percent sign in the quoted commands
            // is printed and not taken for a format specifier.
            ImGui::TextWrapped("%s", ui_text(line).c_str());
        }
        ImGui::PopStyleColor();
    }
    if (accent_button("Şablonları bu kontrole çevir", "machine_convert_templates", true, {0.0f, 30.0f})) {
        convert_editor_templates(state, copy);
    }
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%s", ui_text("Yalnız başka kontrolün koduyla yazılmış şablonlar bu kontrolün varsayılanıyla "
                                        "değişir; kendi sözdizimiyle düzenlediğiniz alanlar korunur. Kaydet'e basmayı "
                                        "unutmayın.")
                                    .c_str());
    }
    ImGui::Dummy({0.0f, 6.0f});
}

bool section(std::string_view turkish_title, const char* id, bool open_at_first) {
    const std::string label = ui_label(turkish_title, id);
    const bool open = ImGui::CollapsingHeader(label.c_str(), open_at_first ? ImGuiTreeNodeFlags_DefaultOpen : 0);
    if (gui::current_context()) gui::note_item(label);
    return open;
}

} // namespace

float machine_editor_scroll_height(float free_top, float screen_height) {
    // A negative free_top counts as 0. A screen 1080 high with free_top 40 leaves 850 and is held
    // to 600; a screen 500 high with free_top 100 gives 210.
    return std::clamp(screen_height - std::max(free_top, 0.0f) - 190.0f, 200.0f, 600.0f);
}

void forget_machine_editor_shown() {
    if (gui::GuiContext* context = gui::current_context()) context->memory().set(editor_shown_key, false);
}

void machine_editor_window(Machine& copy, AppStateRes& state, os::Dialogs& dialogs, ImU32 text_colour,
                           ImU32 weak_text_colour) {
    draw_foreign_templates(copy, state);
    if (section("1 · TEMEL — ad, kontrol, M-kodları, prob", "machine_section_basics", true)) {
        machine_basics_tab(copy, state, dialogs, text_colour, weak_text_colour);
    }
    if (section("2 · MAKİNE VERİSİ — kinematik, kurs, sınırlar, konumlar", "machine_section_kinematics", true)) {
        machine_kinematics_section(copy, text_colour, weak_text_colour);
    }
    if (section(templates_section_title(copy), "machine_section_templates", false)) {
        machine_templates_tab(copy, text_colour, weak_text_colour);
    }
}

void machine_editor_bar(Machine copy, AppStateRes& state) {
    bool save = false;
    if (editor_can_save(copy)) {
        save = accent_button("Kaydet", "machine_editor_save", true, {100.0f, 30.0f});
    } else {
        inert_button("Kaydet", "machine_editor_save", {100.0f, 30.0f}, "Makine adı boş olamaz");
    }
    ImGui::SameLine();
    const bool cancel = cancel_button("machine_editor_cancel");
    if (save) {
        (void)commit_editor_machine(state, std::move(copy));
    } else if (cancel) {
        cancel_editor_machine(state);
    } else {
        // Neither button was pressed: the copy, with this frame's edits, has to go back into the
        // state or the edits would be lost.
        state.editor_machine = std::move(copy);
    }
}

void machine_editor_mode(AppStateRes& state, os::Dialogs& dialogs, Machine copy, float free_top, ImU32 text_colour,
                         ImU32 weak_text_colour) {
    const bool shown_before = editor_shown_before();
    const float most = machine_editor_scroll_height(free_top, ImGui::GetIO().DisplaySize.y);
    const float room = ImGui::GetContentRegionAvail().y - footer_height();
    // machine_editor_scroll_height returns at least 200, so the lower bound is 60 and stays below
    // the upper one, as std::clamp requires. With only 20 points of room the area is still 60
    // high.
    const float height = std::clamp(room, std::min(60.0f, most), most);
    if (ImGui::BeginChild("###machine_editor_scroll", {0.0f, height}, false)) {
        // SetScrollY acts on the current window, so the reset has to stand between BeginChild and
        // EndChild.
        if (!shown_before) ImGui::SetScrollY(0.0f);
        machine_editor_window(copy, state, dialogs, text_colour, weak_text_colour);
    }
    ImGui::EndChild();
    ImGui::Dummy({0.0f, 10.0f - ImGui::GetStyle().ItemSpacing.y});
    machine_editor_bar(std::move(copy), state);
}
