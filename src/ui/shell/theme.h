// The main window's five looks: "Windows" (light, default), "Açık" (light), "Nord", "Dracula" and
// the dark default any other name gives. A theme is a whole ImGui style built from the default.
#pragma once
#include <string_view>

struct ImGuiStyle;

struct ThemeColors {
    bool dark = true;
    unsigned text, window_fill, panel_fill, selection, faint_bg, extreme_bg, noninteractive, inactive, hovered,
        active, open;  // packed RGBA as IM_COL32 gives them
};

// The colour column of a theme name (exact bytes; any other name is the dark default).
[[nodiscard]] ThemeColors theme_colors(std::string_view name);
// The style of a theme: ImGui's default with the program's spacing, radii and colours.
[[nodiscard]] ImGuiStyle theme_style(std::string_view name);
// Applies the theme named `wanted` to the current context when it differs from `applied`, which
// then takes the name. An empty name keeps ImGui's own default style untouched.
void apply_theme_if_changed(const std::string& wanted, std::string& applied);

// WCAG 2 contrast ratio of two opaque colours (packed RGBA; alpha ignored): 1 for equal
// brightness, 21 for black on white. Text needs 4.5 to read well.
[[nodiscard]] float contrast_ratio(unsigned a, unsigned b);
inline constexpr float readable_contrast = 4.5f;
// `from` moved `share` (0..1) of the way toward `to`; opaque.
[[nodiscard]] unsigned blend_color(unsigned from, unsigned to, float share);
// `colour` as text on `ground`: unchanged when it reads there, else moved toward black on a light
// ground or white on a dark one just far enough to read. Its hue stays: amber stays amber, a weak
// grey stays lighter than the text.
[[nodiscard]] unsigned readable_on(unsigned colour, unsigned ground);

// The panel fill of the current style (top bar and side panel).
[[nodiscard]] unsigned current_panel_fill();
