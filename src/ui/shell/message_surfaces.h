// The console strip at the bottom, the toast over the viewport and the status-hint box.
#pragma once
#include <imgui.h>

#include <string_view>

struct AppStateRes;

struct ViewportRect {
    float left = 0, top = 0, right = 0, bottom = 0;
    [[nodiscard]] float width() const { return right - left; }
    [[nodiscard]] float height() const { return bottom - top; }
};

// The console's own dark fill, whatever the theme, and its header and information text on it.
inline constexpr ImU32 console_fill = IM_COL32(8, 9, 11, 255);
inline constexpr ImU32 console_text = IM_COL32(222, 226, 234, 255);
inline constexpr ImU32 console_weak_text = IM_COL32(150, 156, 168, 255);
// Row colour of a log level on the console's fill (0 information in the console's text colour: the
// theme's text is dark in the light themes).
[[nodiscard]] ImU32 log_level_color(unsigned level);
// The console's content: header with "KONSOL" and "Temizle", separator, the log rows.
void console_panel(AppStateRes& state);
// The toast at the top right of the viewport while toast_text is shown, left of the `reserved_right`
// points the view cube takes at the viewport's right edge, wrapped to stay within the viewport.
void draw_toast(const AppStateRes& state, const ViewportRect& viewport, float reserved_right = 0.0f);
// The status hint box at the bottom left of the viewport; `turkish_second_line`, when given, below
// the hint in a quieter colour.
void hint_label(std::string_view turkish_hint, const ViewportRect& viewport, std::string_view turkish_second_line = {});
