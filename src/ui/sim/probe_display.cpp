/*
 * Turns the application state and the simulation's progress into plain shapes, axes, colours and a
 * build key for the probe. Sizes go through display_stylus(), so the segments and the rebuild
 * check work from the same stylus. remember_probe_build() stores what probe_build_current() later
 * compares against, so it belongs right after a build.
 */
#include "ui/sim/probe_display.h"

#include "app/app_state.h"
#include "collision/state_collision.h"

#include <cmath>

namespace {

constexpr std::array<float, 3> shank_color{0.72f, 0.72f, 0.78f};

StylusSize display_stylus(const AppStateRes& state) {
    return stylus_size(state.ball_radius, state.stylus_length, state.stylus_diameter);
}

} // namespace

std::vector<ProbeSegmentShape> probe_segments(const AppStateRes& state) {
    const StylusSize stylus = display_stylus(state);
    const float r = stylus.ball_radius;
    const float length = stylus.length;
    const float shank = stylus.shank_sphere_radius();
    // Distances start at the ball's centre. With radius 1 and length 20 the shank spans 1 to 21
    // and its centre is 11; a body segment at centre_height 5 then lands at 26.
    std::vector<ProbeSegmentShape> segments{{shank, shank, length, r + length / 2.0f, shank_color}};
    for (const ProbeBodySegment& s : build_probe_geometry(state)) {
        segments.push_back({s.bottom_radius, s.top_radius, s.height, s.centre_height + length + r, s.color});
    }
    return segments;
}

Vec3 current_tool_axis(const Simulation& sim, const AppStateRes& state) {
    if (sim.step_index >= sim.steps.size()) return {0.0f, 0.0f, 1.0f};
    return step_tool_axis(state, sim.steps[sim.step_index]);
}

ProbeRotation rotation_from_y(Vec3 axis) {
    if (axis.y > 0.99999976f) return {};
    // Close to straight down, w and the length below approach zero and the division would break
    // down, so a fixed half turn is returned.
    if (axis.y < -0.99999976f) return {0.0f, 0.0f, 1.0f, 0.0f};
    // The cross product of +Y and the axis, with 1 plus their dot product as w, normalises to the
    // half-angle quaternion. Axis (1, 0, 0) gives about (0, 0, -0.707, 0.707).
    const float w = 1.0f + axis.y;
    const float length = std::sqrt(axis.z * axis.z + axis.x * axis.x + w * w);
    return {axis.z / length, 0.0f, -axis.x / length, w / length};
}

BallColors ball_colors(SimPhase phase, bool detailed_view) {
    switch (phase) {
    case SimPhase::Touch: return {{0.1f, 0.95f, 0.3f}, {0.0f, 0.8f, 0.2f}};
    case SimPhase::Approaching:
        if (detailed_view) return {{1.0f, 0.85f, 0.0f}, {0.4f, 0.3f, 0.0f}};
        break;
    case SimPhase::None:
    case SimPhase::Retracting:
        if (detailed_view) return {{0.85f, 0.08f, 0.08f}, {0.2f, 0.0f, 0.0f}};
        break;
    }
    return {{0.1f, 0.52f, 1.0f}, {0.0f, 0.12f, 0.36f}};
}

std::string probe_key_text(const AppStateRes& state) {
    return state.selected_sensor_name + (state.toolpath_detailed ? "|true" : "|false");
}

bool probe_build_current(const Simulation& sim, const AppStateRes& state) {
    const StylusSize stylus = display_stylus(state);
    // Differences are measured from the last build, so many tiny changes still add up to a
    // rebuild.
    return std::abs(sim.built_stylus_length - stylus.length) <= 0.1f &&
           std::abs(sim.built_ball_radius - stylus.ball_radius) <= 0.01f && sim.probe_key == probe_key_text(state);
}

void remember_probe_build(Simulation& sim, const AppStateRes& state) {
    const StylusSize stylus = display_stylus(state);
    sim.built_stylus_length = stylus.length;
    sim.built_ball_radius = stylus.ball_radius;
    sim.probe_key = probe_key_text(state);
}
