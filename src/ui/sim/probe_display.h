// What the viewport shows of the simulated probe, as plain numbers: the stylus and body segments
// stacked along the tool axis, the turn from the meshes' +Y onto that axis, the ball's colours by
// motion phase and the key that says when the probe entities must be built anew. Headless.
#pragma once
#include "basics/vec3.h"
#include "sim/simulation.h"

#include <array>
#include <string>
#include <vector>

struct AppStateRes;

// One cylinder or truncated cone of the probe, built along +Y around its centre.
struct ProbeSegmentShape {
    float bottom_radius = 0.0f;  // nearer the ball
    float top_radius = 0.0f;
    float height = 0.0f;
    float centre = 0.0f;  // distance of the centre from the ball centre along the tool axis
    std::array<float, 3> color{};
    bool operator==(const ProbeSegmentShape&) const = default;
};

// The shank (from the ball's surface, length L) then the selected sensor's body on top of it.
[[nodiscard]] std::vector<ProbeSegmentShape> probe_segments(const AppStateRes& state);

// The tool axis of the step being played: the tilt frame of its point, +Z past the end of the path
// or for a step without a point, a point not in the project or a point without a frame.
[[nodiscard]] Vec3 current_tool_axis(const Simulation& sim, const AppStateRes& state);

// A unit quaternion (x, y, z, w).
struct ProbeRotation {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    bool operator==(const ProbeRotation&) const = default;
};
// The shortest turn of +Y onto the unit `axis`; a half turn about Z for an axis straight down.
[[nodiscard]] ProbeRotation rotation_from_y(Vec3 axis);

// The ball's base colour (sRGB) and emissive (linear) for the phase and the toolpath view.
struct BallColors {
    std::array<float, 3> base{};
    std::array<float, 3> emissive{};
    bool operator==(const BallColors&) const = default;
};
[[nodiscard]] BallColors ball_colors(SimPhase phase, bool detailed_view);

// "<sensor name>|true" or "|false" by the toolpath view.
[[nodiscard]] std::string probe_key_text(const AppStateRes& state);
// Whether the probe entities built with the key and sizes stored in `sim` still fit the state:
// the stylus length within 0.1 mm, the ball radius within 0.01 mm and the same key text.
[[nodiscard]] bool probe_build_current(const Simulation& sim, const AppStateRes& state);
// Stores the key and sizes of a probe just built.
void remember_probe_build(Simulation& sim, const AppStateRes& state);
