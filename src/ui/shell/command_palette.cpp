/*
 * Runs the command palette for one frame. The keys are applied first, to the matches of the query
 * as the last frame left it; then the box and rows are drawn, and a command chosen by Enter or by
 * a click runs last, once the palette's window and styles are closed. The query and the
 * highlighted row live in the application state, so they carry over between frames. Text typed in
 * this frame filters the list in the next one.
 */
#include "ui/shell/command_palette.h"

#include "app/app_state.h"
#include "platform/gui/item_log.h"
#include "platform/window/input.h"
#include "render_mesh/mesh_handles.h"
#include "sim/simulation.h"
#include "ui/shell/palette_commands.h"
#include "ui/shell/shell_resources.h"
#include "ui/shell/widgets.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace {

constexpr float content_width = 440.0f;
// Further matches are not drawn; a narrower query brings them up.
constexpr std::size_t shown_rows = 12;

PaletteKeys palette_keys(const window::Keyboard* keyboard) {
    if (!keyboard) return {};
    using window::Key;
    // The values fill PaletteKeys by position, so their order must follow its fields. Repeats
    // count as presses, so a held arrow key keeps moving the highlight.
    return {keyboard->was_pressed_or_repeated(Key::Escape), keyboard->was_pressed_or_repeated(Key::Down),
            keyboard->was_pressed_or_repeated(Key::Up),
            keyboard->was_pressed_or_repeated(Key::Enter) || keyboard->was_pressed_or_repeated(Key::KeypadEnter)};
}

// The highlight: the inactive widget fill a quarter of the way toward the accent.
ImU32 highlight_fill() {
    const ImVec4 base = ImGui::ColorConvertU32ToFloat4(inactive_widget_color());
    const gui::Color32 accent = current_accent_color();
    // The base runs from 0 to 1 and the accent from 0 to 255, so the base is scaled up first. A
    // base of 40 and an accent of 200 give 40 + 160 * 0.25 = 80.
    const auto mix = [](float base01, std::uint8_t target) {
        const float b = base01 * 255.0f;
        return static_cast<int>(std::clamp(std::round(b + (static_cast<float>(target) - b) * 0.25f), 0.0f, 255.0f));
    };
    return IM_COL32(mix(base.x, accent.r), mix(base.y, accent.g), mix(base.z, accent.b), 255);
}

void weak_label(std::string_view turkish) {
    ShellFont font(gui::FontFace::Proportional, 12.5f);
    ImGui::PushStyleColor(ImGuiCol_Text, faded_text_color());
    ImGui::TextUnformatted(ui_text(turkish).c_str());
    ImGui::PopStyleColor();
}

// The rows of the first matches; the id of a clicked row.
std::optional<std::string> draw_rows(AppStateRes& state, const std::vector<PaletteCommand>& commands,
                                     const std::vector<std::size_t>& matches) {
    std::optional<std::string> clicked;
    const ImU32 selected_fill = highlight_fill();
    ShellFont font(gui::FontFace::Proportional, 12.5f);
    ImGui::PushStyleColor(ImGuiCol_Text, text_color());
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, {0.0f, 0.5f});
    for (std::size_t row = 0; row < std::min(matches.size(), shown_rows); ++row) {
        const PaletteCommand& command = commands[matches[row]];
        // The highlight counts rows of the match list, not places in the full command list.
        const bool selected = row == state.palette_selected;
        // The other rows get a transparent fill and look like plain text until hovered.
        ImGui::PushStyleColor(ImGuiCol_Button, selected ? selected_fill : IM_COL32(0, 0, 0, 0));
        // The id comes from the command and not from the row, so it stays the same when the list
        // shifts or the language changes.
        const std::string label = ui_label(command.label, "palette_" + command.id);
        if (ImGui::Button(label.c_str(), {content_width, 26.0f})) clicked = command.id;
        gui::note_item(ui_text(command.label));
        // The mouse and the arrow keys share one highlight. This row's fill is already chosen, so
        // the change shows in the next frame.
        if (ImGui::IsItemHovered()) state.palette_selected = row;
        ImGui::PopStyleColor();
    }
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    return clicked;
}

} // namespace

void draw_command_palette(ShellResources& shell) {
    AppStateRes& state = shell.state;
    if (!state.palette_open) return;
    const std::vector<PaletteCommand> commands = palette_commands(state.toolbar_layout);
    std::vector<std::size_t> matches = palette_matches(commands, state.palette_query);
    std::optional<std::size_t> entered;
    // When the keys end the frame's work, as their true result says, nothing is drawn. Otherwise
    // `entered` may hold a row number in the match list.
    if (apply_palette_keys(state, palette_keys(shell.keyboard), matches.size(), entered)) return;
    std::optional<std::string> chosen;
    // Resolves the row through the matches to a command id. The palette is still drawn in this
    // frame before that command runs.
    if (entered) chosen = commands[matches[*entered]].id;

    const ImGuiStyle& style = ImGui::GetStyle();
    // 220 is half the content width, so on a display 1920 wide the window starts at 740.
    ImGui::SetNextWindowPos({ImGui::GetIO().DisplaySize.x * 0.5f - 220.0f, 90.0f}, ImGuiCond_Always);
    ImGui::SetNextWindowFocus();
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::GetColorU32(ImGuiCol_PopupBg));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, style.PopupRounding);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, std::max(style.PopupBorderSize, 1.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {10.0f, 10.0f});
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse |
                                       ImGuiWindowFlags_NoScrollbar;
    if (ImGui::Begin("###velmorandix_command_palette", nullptr, flags)) {
        weak_label("Komut ara (Ctrl+K)");
        // Typing always goes into the field; it is not refocused while a row is being clicked.
        if (!ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
        ImGui::SetNextItemWidth(content_width);
        ImGui::PushStyleColor(ImGuiCol_TextDisabled, faded_text_color());
        if (translated_hint_input("palette_query", state.palette_query, "ör. daire, kod, ızgara…")) {
            // The old highlight belonged to the old list, so a changed query starts again at the
            // first row.
            state.palette_selected = 0;
        }
        ImGui::PopStyleColor();
        gui::note_item("palette_query");
        // Tops the gap up to 4 pixels: an item spacing of 3 adds 1, a spacing of 4 or more adds
        // nothing.
        ImGui::Dummy({0.0f, std::max(0.0f, 4.0f - style.ItemSpacing.y)});
        if (matches.empty()) {
            weak_label("Eşleşen komut yok");
        } else if (auto clicked = draw_rows(state, commands, matches)) {
            // A click takes the place of a row entered by key in the same frame.
            chosen = std::move(clicked);
        }
    }
    ImGui::End();
    // Must match the three style variables pushed above: rounding, border size and padding.
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor();

    if (!chosen) return;
    // Without a simulation there is no window flag to pass, so the command gets null.
    bool* sim_open = shell.simulation ? &shell.simulation->window_open : nullptr;
    // All bits set is a number that no real point count reaches, so the stored key cannot equal
    // one.
    if (run_palette_command(state, *chosen, sim_open, state.free_viewport)) shell.handles.points_key_count = ~std::uint64_t{0};
}
