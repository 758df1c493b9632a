/*
 * Draws, in immediate mode, the list of messages that a code generation stored in the application
 * state. draw_generation_messages stops early while its flag is off; otherwise it copies the list,
 * works out whether a blocking message is among them and hands both to pre_generation_messages,
 * which lays out the heading, a scrolling list with one message_row per entry and the button to
 * open the code anyway. Presses are written straight into the state: a row's link sets the
 * selection, the button sets code_window_open. A wish to close is only collected while drawing and
 * clears the flag after the window has ended.
 */
#include "ui/measure/generation_messages_window.h"

#include "app/app_state.h"
#include "platform/gui/item_log.h"
#include "ui/code/code_widgets.h"
#include "ui/shell/message_surfaces.h"
#include "ui/shell/widgets.h"

#include <algorithm>
#include <string>

namespace {

constexpr ImU32 error_red = IM_COL32(224, 90, 78, 255);
constexpr ImU32 warning_orange = IM_COL32(235, 160, 50, 255);
// Darker shades of the two for the light themes, where the bright ones do not read on the window.
constexpr ImU32 error_red_on_light = IM_COL32(176, 40, 30, 255);
constexpr ImU32 warning_orange_on_light = IM_COL32(150, 85, 0, 255);
constexpr float list_max_height = 220.0f;
// Used twice: as the width of the link button and as part of the space kept free beside the text,
// so the two stay in step.
constexpr float link_width = 26.0f;

// Weighs the window background's channels into one brightness and calls it light above 0.5. A
// white ground gives 1.0 and is light; one of 0.1, 0.1, 0.12 gives about 0.10 and is dark.
bool light_window() {
    const ImVec4 ground = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
    return 0.299f * ground.x + 0.587f * ground.y + 0.114f * ground.z > 0.5f;
}

// Height of the message rows at the current width, at most the list's maximum.
float list_height(std::span<const PreGenerationMessage> messages, float text_width) {
    // CalcTextSize measures with the current font, so this must be the same face and size that
    // message_row draws with, or the height would be off.
    ShellFont font(gui::FontFace::Proportional, 12.5f);
    float height = 0.0f;
    for (const PreGenerationMessage& m : messages) {
        const std::string shown = ui_text(m.text);
        // A row is never lower than 22, the height of its link button, even when the text is a
        // single short line.
        height += std::max(ImGui::CalcTextSize(shown.c_str(), nullptr, false, text_width).y, 22.0f) +
                  ImGui::GetStyle().ItemSpacing.y;
    }
    // An empty list still gets 24. With an item spacing of 4, ten one-line rows add up to 10 × 26
    // + 4 = 264 and are cut to 220, after which the child window scrolls.
    return std::clamp(height + 4.0f, 24.0f, list_max_height);
}

void message_row(AppStateRes& state, const PreGenerationMessage& m, std::size_t index, float text_width) {
    // The link button has the same id string in each row; the index on the ID stack tells the rows
    // apart.
    ImGui::PushID(static_cast<int>(index));
    const bool blocking = m.severity == MessageSeverity::Blocking;
    const bool light = light_window();
    colored_label(blocking ? "⛔" : "⚠", 12.5f,
                  blocking ? (light ? error_red_on_light : error_red) : (light ? warning_orange_on_light : warning_orange));
    ImGui::SameLine();
    {
        ShellFont font(gui::FontFace::Proportional, 12.5f);
        // The wrap position is a window-local x, so the cursor's place after the icon is added to
        // the width.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + text_width);
        ImGui::TextUnformatted(ui_text(m.text).c_str());
        ImGui::PopTextWrapPos();
    }
    // The search uses the stored text, not the translated one on screen, so the link does not
    // depend on the display language.
    if (const std::optional<std::uint64_t> branch = linked_branch(state.groups, m.text)) {
        ImGui::SameLine();
        if (filled_button("✏", "message_branch_link", {{70, 190, 180, 255}, {18, 32, 30, 255}, {link_width, 22.0f}, 13.0f, 4.0f},
                          "Bu dalı seç (özellik paneli)")) {
            state.selection = Selection{6, *branch};
        }
    }
    ImGui::PopID();
}

} // namespace

std::optional<std::uint64_t> linked_branch(const std::vector<PointGroup>& groups, const std::string& text) {
    for (const PointGroup& g : groups) {
        // The apostrophes are part of what is searched, so a branch named A1 is found in "'A1'"
        // but not in "'A10'".
        if (text.find("'" + g.name + "'") != std::string::npos) return g.id;
    }
    return std::nullopt;
}

void pre_generation_messages(AppStateRes& state, bool has_blocking, std::span<const PreGenerationMessage> messages,
                             bool& close) {
    if (window_close_button()) close = true;
    colored_label(has_blocking ? "Kod üretilemedi — aşağıdaki hatayı düzeltin."
                               : "Kod üretildi; aşağıdaki uyarıları gözden geçirin.",
                  12.5f, faded_text_color());
    ImGui::Dummy({0.0f, 4.0f});
    // 30 + 26 + 20 = 76 is kept free for the icon, the link and the gaps: 504 available leaves 428
    // for text. The floor of 80 keeps a very narrow window from giving a zero or negative wrap
    // width.
    const float text_width = std::max(ImGui::GetContentRegionAvail().x - 30.0f - link_width - 20.0f, 80.0f);
    if (ImGui::BeginChild("###generation_message_list", {0.0f, list_height(messages, text_width)}, false)) {
        for (std::size_t i = 0; i < messages.size(); ++i) message_row(state, messages[i], i, text_width);
    }
    ImGui::EndChild();
    ImGui::Dummy({0.0f, 6.0f});
    if (has_blocking) return;
    if (filled_button("Yine de aç", "messages_open_anyway", accent_fill({120.0f, 30.0f}, 12.5f))) {
        state.code_window_open = true;
        close = true;
    }
}

void draw_generation_messages(AppStateRes& state, const ViewportRect& free_area) {
    if (!state.show_generation_messages) return;
    // A copy, so the span passed on stays valid even if the stored list changes while the window
    // is drawn.
    const std::vector<PreGenerationMessage> messages = state.generation_messages;
    const bool has_blocking = std::any_of(messages.begin(), messages.end(), [](const PreGenerationMessage& m) {
        return m.severity == MessageSeverity::Blocking;
    });
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // A screen 800 wide allows 740; one of 1920 is held to 820.
    const float max_width = std::clamp(screen.x - 60.0f, 360.0f, 820.0f);
    ImGui::SetNextWindowPos({free_area.left + 16.0f, free_area.top + 12.0f}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({520.0f, 300.0f}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSizeConstraints({96.0f, 32.0f}, {max_width, FLT_MAX});
    bool open = true;
    bool close = false;
    // ImGui takes the window's identity from the part after ###, so a translated title keeps the
    // same remembered place and size.
    if (ImGui::Begin((ui_text("Üretim öncesi mesajlar") + "###velmorandix_generation_messages").c_str(), &open)) {
        keep_window_inside_screen(free_area.top);
        pre_generation_messages(state, has_blocking, messages, close);
    }
    // End has to follow Begin even when Begin returned false for a collapsed window.
    ImGui::End();
    if (!open || close) state.show_generation_messages = false;
}
