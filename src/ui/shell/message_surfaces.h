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

// Row colour of a log level (0 information in the theme's text colour).
[[nodiscard]] ImU32 log_level_color(unsigned level);
// The console's content: header with "KONSOL" and "Temizle", separator, the log rows.
void console_panel(AppStateRes& state);
// The toast at the top right of the viewport while toast_text is shown.
void draw_toast(const AppStateRes& state, const ViewportRect& viewport);
// The status hint box at the bottom left of the viewport.
void hint_label(std::string_view turkish_hint, const ViewportRect& viewport);
