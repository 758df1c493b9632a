// What the measurement dialogs share: the tool-window frame below the docked panels, the dialog
// colours, coloured and dimmed lines, the dark result box, the filled confirm and cancel buttons and
// drag rows with an optional typed override. Texts are given in Turkish (composed first) and are
// translated when drawn.
#pragma once
#include "platform/gui/gui_fonts.h"

#include <imgui.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct MeshHandles;

// --- Colours of the dialogs
namespace dialog_color {
inline constexpr ImU32 row_label = IM_COL32(150, 165, 190, 255);
inline constexpr ImU32 valid = IM_COL32(95, 191, 122, 255);
inline constexpr ImU32 warning = IM_COL32(235, 160, 50, 255);
inline constexpr ImU32 error = IM_COL32(224, 90, 78, 255);
inline constexpr ImU32 key_value = IM_COL32(77, 208, 199, 255);
inline constexpr ImU32 box_fill = IM_COL32(20, 35, 50, 255);
inline constexpr ImU32 box_text = IM_COL32(200, 205, 215, 255);
inline constexpr ImU32 summary = IM_COL32(120, 140, 160, 255);
}  // namespace dialog_color

// Begins a tool window: first shown 8 right of the screen's left edge and 8 below the usable top
// (constrained_window_top), and kept inside the screen below that top. With a `default_size` it
// opens at that size and can be resized; with none it fits its content up to a content height of
// max(200, bottom − top − 110), scrolls beyond that and cannot be resized. Pair every call with
// ImGui::End().
bool begin_tool_window(const std::string& title, bool* open, float free_top, ImVec2 default_size = {0, 0},
                       ImGuiWindowFlags flags = 0);
// A whole tool window (begin_tool_window … End): its "× Kapat" row at the top, then `content`, which
// returns whether it asks to close. In a sized window the content scrolls below the close row and
// what it draws after tool_window_footer() stays at the window's bottom. True when the window was
// closed by "× Kapat", by its title-bar control or by the content.
bool tool_window(const std::string& title, float free_top, ImVec2 default_size, const std::function<bool()>& content,
                 ImGuiWindowFlags flags = 0);
// Inside a sized tool window's content: the rest of the content (the confirm row) is drawn under the
// scrolled part, always in view. Call it outside any group; elsewhere it does nothing.
void tool_window_footer();
// Notes the item just drawn under a fixed id too, so tests find one of several equally labelled buttons.
void note_item_id(std::string_view id);
// The Esc key went down this frame and no text field is being typed in.
[[nodiscard]] bool escape_pressed_outside_text();

// Makes the viewport rebuild the points, approach arrows and toolpath in its next run.
void rebuild_points(MeshHandles& handles);

// --- Lines
// One translated line in a colour, at a size and face; wraps at the window's (or a pushed) wrap position.
void dialog_text(std::string_view turkish, ImU32 colour, float size = 12.5f,
                 gui::FontFace face = gui::FontFace::Proportional);
// A dimmed hint line (the theme's weak text colour, 12.5 points).
void dialog_hint(std::string_view turkish);
// A row label in the dialogs' label colour, with its translated hover text when given.
void row_label(std::string_view turkish, std::string_view turkish_hover = {});
// The translated hover text of the item just drawn.
void item_hover(std::string_view turkish);
void vertical_space(float points);
// Before a button of a wrapping row: stays on the row when the button (its translated label) still
// fits in the window, else starts a new line.
void same_line_if_room(std::string_view turkish_label);

// --- Result box: a dark, rounded frame around what `content` draws (inner margin 10 × 8).
void result_box(std::string_view id, const std::function<void()>& content);

// --- Buttons
// The emphasised button ("Onayla", "Uygula", …): filled with the accent while it can be used; with
// a `blocker` it is greyed, ignores clicks and shows the blocker when hovered. True when clicked.
bool confirm_button(std::string_view turkish, std::string_view id, const std::optional<std::string>& blocker,
                    ImVec2 min_size = {120, 32});
// A plain button with the translated label and a fixed id; true when clicked.
bool text_button(std::string_view turkish, std::string_view id, ImVec2 size = {0, 0});
// A small square button ("🗑", "↺"): at least 20 × 20, corner rounding 3, text size 11.
bool small_button(std::string_view turkish, std::string_view id, std::string_view turkish_hover = {});

// --- Drag values
struct DragSpec {
    float speed = 0.1f;
    float min = 0.0f;  // min == max: unbounded
    float max = 0.0f;
    const char* format = "%.3f";  // printf form, the unit included ("%.3f mm")
    float width = 110.0f;
};
// A drag value over `value`, held to the range; true when the user changed it.
bool drag_float(std::string_view id, float& value, const DragSpec& spec);
// A whole-number drag value held to [min, max]; true when changed.
bool drag_count(std::string_view id, std::uint64_t& value, std::uint64_t min, std::uint64_t max, float speed,
                const std::string& format = "%llu", float width = 110.0f);
// A drag value showing the typed override, else the fitted value; a change stores the shown value
// in the override. While an override is set, "↺" follows and clears it (its hover text given).
// True when the override changed.
bool override_drag(std::string_view id, std::optional<float>& override_value, float fitted, const DragSpec& spec,
                   const std::string& turkish_reset_hover);
