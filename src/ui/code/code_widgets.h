// Widgets of the code generation surfaces (plan panel code row, collision confirmation, messages
// and code windows): filled buttons and coloured labels of a given size, and values a window shows
// every frame but computes at most once per period.
#pragma once
#include "platform/gui/color32.h"

#include <imgui.h>

#include <cstdint>
#include <functional>
#include <string_view>

// How a filled button looks; the hover colours are the fill lightened.
struct FilledButtonStyle {
    gui::Color32 fill;
    gui::Color32 ink;
    ImVec2 min_size{0.0f, 0.0f};
    float text_size = 13.0f;
    float rounding = 6.0f;
    bool bold = true;
};
// A button with the translated text, noted for the tests under `id`; the translated hover text
// while the pointer is over it (none when empty). True when clicked.
bool filled_button(std::string_view turkish, std::string_view id, const FilledButtonStyle& style,
                   std::string_view turkish_hover = {});
// A colour of the current style, made opaque.
[[nodiscard]] gui::Color32 style_color(ImGuiCol which);
// The accent-filled look with its label colour (dark on a light accent).
[[nodiscard]] FilledButtonStyle accent_fill(ImVec2 min_size, float text_size = 13.0f);
// A translated label at `size` points in `color`, bold when asked; noted under its Turkish text.
void colored_label(std::string_view turkish, float size, ImU32 color, bool bold = false);

// A value recomputed when there is no entry under `name`, when the entry lies in the GUI's future,
// or when `period_seconds` or more of GUI time have passed since it; otherwise the stored one.
[[nodiscard]] std::uint64_t throttled_check(std::string_view name, double period_seconds,
                                            const std::function<std::uint64_t()>& compute);

