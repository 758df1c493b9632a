/*
 * Asks the user to confirm code generation when the simulation found collisions. While
 * `collision_confirm_open` is set, the window is drawn centred in the free area with the colliding
 * points and the program lines that pass through the part. The content function draws both buttons
 * first and then passes the answer on, either to generate anyway or to cancel. Colours and style
 * values are pushed in pairs around the window and its content, and each push has to be popped.
 */
#include "ui/measure/collision_confirm.h"

#include "app/app_state.h"
#include "ui/code/code_widgets.h"
#include "ui/code/code_window_actions.h"
#include "ui/shell/message_surfaces.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>
#include <imgui_internal.h>

#include <vector>

namespace {

constexpr ImU32 warning_red = IM_COL32(224, 90, 78, 255);
constexpr float content_width = 360.0f;

// The window's own look; restored after the window.
struct ConfirmStyle {
    // The constructor pushes two colours and one style variable, and the destructor pops the same
    // numbers. A change to one needs the same change in the other.
    ConfirmStyle() {
        ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(52, 30, 30, 255));
        ImGui::PushStyleColor(ImGuiCol_Border, warning_red);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 2.0f);
    }
    ~ConfirmStyle() {
        ImGui::PopStyleVar();
        ImGui::PopStyleColor(2);
    }
    // A copy would pop the same styles a second time in its destructor and upset ImGui's stack.
    ConfirmStyle(const ConfirmStyle&) = delete;
    ConfirmStyle& operator=(const ConfirmStyle&) = delete;
};

// Text and widget colours of the content, on the dark red fill.
void push_content_colors() {
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(240, 225, 225, 255));
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(50, 55, 68, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(65, 70, 88, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(78, 84, 102, 255));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(30, 33, 42, 255));
    ImGui::PushStyleColor(ImGuiCol_Separator, IM_COL32(215, 220, 235, 255));
}
// Must equal the number of colours pushed above, because the modal pops this many at once.
constexpr int content_color_count = 6;

// The accent lifted halfway to white: a dark accent (the default blue) is unreadable on the dark red.
gui::Color32 readable_on_dark(gui::Color32 c) {
    // The mean of the channel and 255, computed as int so that the sum cannot overflow a byte: 0
    // becomes 127, 100 becomes 177 and 255 stays 255.
    const auto half = [](std::uint8_t v) { return static_cast<std::uint8_t>((v + 255) / 2); };
    return {half(c.r), half(c.g), half(c.b), 255};
}

} // namespace

// Translates point IDs into their plan numbers and joins them, as in "#3, #7". No IDs give an
// empty text.
std::string colliding_points_text(std::span<const std::uint64_t> point_ids, const PointNumbers& numbers) {
    std::vector<std::string> parts;
    for (const std::uint64_t id : point_ids) parts.push_back("#" + point_number_label(numbers, id));
    return fmt::format("{}", fmt::join(parts, ", "));
}

std::string colliding_points_text(std::span<const std::uint64_t> numbers) {
    // Here the values are already the numbers to show. The first "#" comes from the format and the
    // others from the separator, so {3, 7} gives "#3, #7"; an empty list is handled apart because
    // it would otherwise leave a lone "#".
    return numbers.empty() ? std::string() : fmt::format("#{}", fmt::join(numbers, ", #"));
}

void collision_warning_modal(std::span<const std::uint64_t> point_ids, AppStateRes& state) {
    push_content_colors();
    // An empty item that sets the minimum width, since the window sizes itself to its content.
    ImGui::Dummy({content_width, 0.0f});
    colored_label("⚠ DİKKAT — ÇARPIŞMA", 15.0f, warning_red, true);
    ImGui::Separator();
    ImGui::Dummy({0.0f, 4.0f});
    // The point block is left out when there are no point IDs but the program's own moves collide.
    // If both kinds are present, both blocks are shown.
    const bool only_program_moves = point_ids.empty() && !state.program_collision_lines.empty();
    if (!only_program_moves) {
        colored_label("Simülasyonda prob bu noktalara giderken parçaya çarpıyor:", 12.0f, warning_red, true);
        ImGui::Dummy({0.0f, 6.0f});
        ShellFont font(gui::FontFace::MonoBold, 13.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, gui::to_packed(readable_on_dark(current_accent_color())));
        // Wrap positions are counted from the window's left edge, so the cursor position is added
        // to get a text column of the full content width.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + content_width);
        ImGui::TextUnformatted(colliding_points_text(point_ids, plan_point_numbers(state)).c_str());
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
        ImGui::Dummy({0.0f, 8.0f});
    }
    if (!state.program_collision_lines.empty()) {
        colored_label("Programın kendi hareketleri (başlangıç/bitiş) parçadan geçiyor — satır:", 12.0f, warning_red, true);
        ShellFont font(gui::FontFace::MonoBold, 13.0f);
        ImGui::TextUnformatted(fmt::format("{}", fmt::join(state.program_collision_lines, ", ")).c_str());
        ImGui::Dummy({0.0f, 8.0f});
    }
    {
        ShellFont font(gui::FontFace::Proportional, 12.5f);
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + content_width);
        ImGui::TextUnformatted(ui_text("Bu programı makinede çalıştırmak proba veya parçaya zarar verebilir. Önce bu "
                                       "noktaları silmeniz ya da yaklaşım yönünü/güvenli Z'yi düzeltmeniz önerilir.")
                                   .c_str());
        ImGui::PopTextWrapPos();
    }
    ImGui::Dummy({0.0f, 12.0f});
    const bool generate = filled_button("Yine de üret", "collision_generate_anyway",
                                        {{150, 45, 40, 255}, {255, 235, 235, 255}, {130.0f, 30.0f}, 13.0f});
    // Both buttons are drawn before either answer is handled, so the layout is the same in the
    // frame of a click.
    ImGui::SameLine();
    const bool cancel = filled_button("Vazgeç", "collision_cancel",
                                      {style_color(ImGuiCol_Button), style_color(ImGuiCol_Text), {110.0f, 30.0f}, 13.0f});
    ImGui::PopStyleColor(content_color_count);
    // The answer is acted on after the colours are restored, and at most one of the two actions
    // runs per frame.
    if (generate) (void)generate_despite_collisions(state);
    else if (cancel) cancel_collision_confirm(state);
}

void draw_collision_confirm(AppStateRes& state, const ViewportRect& free_area) {
    if (!state.collision_confirm_open) return;
    const std::vector<std::uint64_t> ids = colliding_points_to_confirm(state);
    // Lives until the function returns, so the style is restored only after End has finished the
    // window.
    const ConfirmStyle style;
    // The middle of the free area with a pivot of one half centres the window whatever its size:
    // edges at 200 and 1000 put its centre at 600. Set in each frame, so it follows when the area
    // changes.
    ImGui::SetNextWindowPos({(free_area.left + free_area.right) * 0.5f, (free_area.top + free_area.bottom) * 0.5f},
                            ImGuiCond_Always, {0.5f, 0.5f});
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse |
                                       ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin((ui_text("collision_confirm") + "###collision_confirm").c_str(), nullptr, flags)) {
        // Over every other window, like a modal, without taking the keyboard from them.
        ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
        collision_warning_modal(ids, state);
    }
    // End must be called even when Begin returned false, so it stands outside the test.
    ImGui::End();
}
