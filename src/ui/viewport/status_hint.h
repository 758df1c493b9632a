// The one-line help text at the bottom left of the viewport for the current pick mode.
#pragma once
#include <optional>
#include <string>

struct AppStateRes;

// The Turkish hint, or nothing without a model. `simulation_window_open` wins over every mode.
[[nodiscard]] std::optional<std::string> status_hint_text(const AppStateRes& state, bool simulation_window_open);
