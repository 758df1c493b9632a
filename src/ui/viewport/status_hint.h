// The one-line help text at the bottom left of the viewport for the current pick mode.
#pragma once
#include <optional>
#include <string>

struct AppStateRes;

// The Turkish hint, or nothing without a model. `simulation_window_open` wins over every mode.
[[nodiscard]] std::optional<std::string> status_hint_text(const AppStateRes& state, bool simulation_window_open);
// The hint's second line in the measuring tools: what the mouse buttons still do to the view there
// (the left button picks). Nothing without a model, in ORBIT (its hint says it) and while the
// simulation window is open (its hint says it too).
[[nodiscard]] std::optional<std::string> status_hint_mouse_text(const AppStateRes& state, bool simulation_window_open);
