// The one application-state resource: all program data lives here for the whole run, and systems
// borrow it for one run each.
#pragma once
#include "app/message_log.h"
#include "app/vec3.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The viewport tool: what a left click on the model does.
enum class PickMode : std::uint8_t {
    Orbit = 0, Point, Line, CircleIn, CircleOut, Width, Grid, AutoDetect, Frame, Distance, EditPath,
};

// A running animated turn of the camera's yaw and pitch (degrees); progress runs from 0 to 1.
struct CameraTransition {
    float from_yaw = 0.0f;
    float from_pitch = 0.0f;
    float to_yaw = 0.0f;
    float to_pitch = 0.0f;
    float progress = 0.0f;
    bool operator==(const CameraTransition&) const = default;
};

struct AppStateRes {
    // --- Message log and status toast
    std::deque<LogEntry> log;  // oldest first, at most 200
    std::optional<std::string> toast_text;
    LogLevel toast_level = LogLevel::Info;
    float toast_timer = 0.0f;  // seconds left

    // --- Settings mirror: the keys of settings.json, filled by start-up, written by left Ctrl+S
    std::uint8_t render_mode = 0;  // 0 Solid, 1 Phong, 2 Matte, 3 Clay, 4 Transparent, 5 Wireframe
    std::array<float, 3> model_color{};
    std::array<float, 3> bg_color{};
    std::array<float, 3> toolpath_color{};
    std::array<float, 3> accent_color{};
    float toolpath_width = 0.0f;
    bool toolpath_detailed = false;
    std::vector<std::pair<std::string, bool>> toolbar_layout;
    bool show_operations_panel = false;
    std::string language;
    bool show_ground = false;
    bool show_edges = false;
    bool ortho_view = false;
    bool face_highlight = false;
    bool aa_strong = false;
    bool env_reflect = false;
    std::optional<std::pair<float, float>> home_view;  // yaw, pitch in degrees
    float grid_step_mm = 0.0f;
    float view_cube_size = 0.0f;
    float model_opacity = 0.0f;
    std::string ui_theme;  // not saved

    // --- Tool mode and camera
    PickMode pick_mode = PickMode::Orbit;
    float camera_yaw = 0.0f;       // degrees
    float camera_pitch = 0.0f;     // degrees
    float camera_distance = 0.0f;  // mm; < 0.5 means unset
    Vec3 camera_pan;               // pivot offset from the model's bounding-box centre
    std::optional<CameraTransition> camera_transition;
    std::uint8_t nav_drag_mode = 0;  // 0 orbit, 1 pan, 2 zoom

    // --- Open flags of windows and requests
    bool exit_requested = false;
    bool show_unsaved_prompt = false;
    bool palette_open = false;
    bool show_generation_messages = false;
    bool collision_confirm_open = false;
    bool code_window_open = false;
    bool show_settings_window = false;
    bool show_machine_library = false;
    bool show_ring_window = false;
    bool show_width_window = false;
    bool show_line_window = false;
    bool feature_wizard_open = false;
    bool new_branch_open = false;
    bool screenshot_requested = false;  // set by the toolbar's screenshot tool
    bool show_origin_axes = false;
};
