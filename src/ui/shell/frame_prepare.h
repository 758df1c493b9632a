// The first steps of the GUI frame pass, which run with or without a GUI context: toast life,
// repairs of values that must never be zero, the theme name, dialog defaults, the toolbar layout,
// the language, the derived plan data and the selection check.
#pragma once
#include <optional>
#include <string>

struct AppStateRes;

// `theme_env` is the value of VX_UI_THEME (absent when unset or not valid UTF-8).
void prepare_frame(AppStateRes& state, float delta_seconds, const std::optional<std::string>& theme_env);
// The selection names an item that still exists (false for no selection).
[[nodiscard]] bool selection_exists(const AppStateRes& state);
