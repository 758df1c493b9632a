// The one-line help text at the bottom left of the viewport for the current pick mode, and the
// toast's message text.
#pragma once
#include <optional>
#include <string>
#include <string_view>

struct AppStateRes;

// The Turkish hint, or nothing without a model. `simulation_window_open` wins over every mode.
[[nodiscard]] std::optional<std::string> status_hint_text(const AppStateRes& state, bool simulation_window_open);
// The hint's second line in the measuring tools: what the mouse buttons still do to the view there
// (the left button picks). Nothing without a model, in ORBIT (its hint says it) and while the
// simulation window is open (its hint says it too).
[[nodiscard]] std::optional<std::string> status_hint_mouse_text(const AppStateRes& state, bool simulation_window_open);

// The toast draws its own warning or error sign before the message: a sign the message carries at
// its start ("⚠", "⛔", "✗") is left out, with the spaces after it, so only one shows.
[[nodiscard]] std::string_view toast_message_body(std::string_view message);

// Where the navigation toolbar and the status hint sit in a viewport (GUI points): the toolbar at
// the lower right, one row of 330 points, or two rows of 205 when the viewport is narrower than
// one row needs, never left of the viewport; the hint at the lower left beside it when at least
// 160 points are left there, else above it (and above the recorder's button on the toolbar's left
// end) across the viewport, where it is left out when the viewport has no room for it above the
// toolbar. They never overlap.
struct ViewportOverlayLayout {
    float nav_left = 0.0f, nav_top = 0.0f;
    bool nav_two_rows = false;
    float hint_left = 0.0f, hint_bottom = 0.0f;
    float hint_max_width = 0.0f;   // of the hint's text
    float hint_max_height = 0.0f;  // of the hint's box: a hint that needs more is not shown
};
inline constexpr float nav_one_row_width = 330.0f;
inline constexpr float nav_two_row_width = 205.0f;
inline constexpr float nav_row_height = 34.0f;
[[nodiscard]] ViewportOverlayLayout viewport_overlay_layout(float left, float top, float right, float bottom);
