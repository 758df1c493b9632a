// settings.json: the user's display and tool preferences, read once at start-up and written only
// when the user presses left Ctrl+S. Any fault in the file gives the defaults as a whole.
#pragma once
#include "basics/result.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct AppStateRes;

struct SavedSettings {
    std::string render_mode = "Solid";
    std::array<float, 3> model_color{0.22f, 0.75f, 0.40f};
    std::array<float, 3> bg_color{0.086f, 0.086f, 0.094f};
    std::array<float, 3> toolpath_color{0.91f, 0.64f, 0.24f};
    float toolpath_width = 0.3f;
    bool toolpath_detailed = false;
    std::uint64_t selected_sensor = 0;
    std::uint64_t selected_stylus = 0;
    std::string sensor_name = "TC50";
    std::string stylus_name;
    float stylus_length = 50.0f;
    float stylus_diameter = 5.0f;
    float ball_radius = 1.5f;
    std::array<float, 3> accent_color{5.0f / 255.0f, 80.0f / 255.0f, 167.0f / 255.0f};
    std::string active_machine_name;
    std::vector<std::pair<std::string, bool>> toolbar_layout;
    bool show_operations_panel = false;
    std::string language = "tr";
    bool show_ground = true;
    bool show_edges = true;
    bool ortho_view = false;
    std::optional<std::pair<float, float>> home_view;  // yaw, pitch in degrees
    float grid_step_mm = 0.0f;
    float view_cube_size = 0.0f;
    bool face_highlight = true;
    bool aa_strong = true;
    bool env_reflect = true;
    float model_opacity = 1.0f;
    bool operator==(const SavedSettings&) const = default;
};

// The settings used when the file cannot be read.
[[nodiscard]] SavedSettings default_settings();
// The record from the whole text of settings.json (object or positional form); a failure on any
// fault. The failure text is for tests and logs only.
[[nodiscard]] Result<SavedSettings> read_settings_json(std::string_view text);
// The pretty JSON text of the record, keys in file order. A non-finite number is refused.
[[nodiscard]] Result<std::string> settings_json_text(const SavedSettings& settings);

// --- Render modes by name
// "Solid" 0 … "Wireframe" 5; nothing for another name.
[[nodiscard]] std::optional<std::uint8_t> render_mode_index(std::string_view name);
[[nodiscard]] std::string_view render_mode_name(std::uint8_t index);

// What the settings name of the probe library and machine library, found by the caller.
struct SettingsSelectionNames {
    std::string sensor_name;  // empty when the selected body lies outside the library
    std::optional<std::string> stylus_name;  // absent when the selected stylus lies outside the library
    float stylus_length = 50.0f;
    float stylus_diameter = 5.0f;
    float ball_radius = 1.5f;
    std::string active_machine_name;
};
// The record to save from the state's mirror and the names of the selections.
[[nodiscard]] SavedSettings settings_from_state(const AppStateRes& state, const SettingsSelectionNames& names);
// Copies the record's display values into the state's mirror (the start-up step).
void apply_settings_to_state(const SavedSettings& settings, AppStateRes& state);
// The view cube size the viewport draws with: 96 points for 10 or less (the default 0) and for NaN,
// otherwise the value kept within 48..256, so a hand-edited settings file cannot make the cube fill
// the window or vanish.
[[nodiscard]] float effective_view_cube_size(float view_cube_size);
