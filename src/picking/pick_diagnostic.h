// The "[VX-PICK]" line written to standard error for every click that reaches the model query:
// where the click was, the window and camera it went through, the ray and what it hit, and where
// that hit lands on the screen again. It lets a pick that missed be told apart from a camera or
// scale-factor mismatch.
#pragma once
#include "basics/vec3.h"

#include <optional>
#include <string>

struct ScreenXY {
    float x = 0.0f, y = 0.0f;
};

struct PickDiagnostic {
    ScreenXY click;                    // the position used
    ScreenXY pointer;                  // the framework's pointer position
    std::optional<ScreenXY> os_cursor; // the operating system's cursor, when read
    float window_width = 0.0f, window_height = 0.0f;  // logical
    float scale = 1.0f;
    Vec3 camera_position, camera_forward;
    float azimuth = 0.0f, elevation = 0.0f, distance = 0.0f;
    Vec3 pan;
    bool ortho = false;
    Vec3 ray_origin, ray_direction;
    std::optional<Vec3> hit;
    std::optional<ScreenXY> hit_on_screen;
};

// One line beginning with "[VX-PICK]", label=value pairs separated by blanks, ending in "\n".
[[nodiscard]] std::string pick_diagnostic_line(const PickDiagnostic& d);
