// The probe as the collision test sees it: stylus ball, shank and the body profile built from the
// selected sensor's collision cylinders and cones. All lengths in mm.
#pragma once
#include "basics/vec3.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

// --- Probe body

// One cylinder or truncated cone of the body around the probe axis. Heights run along the axis away
// from the stylus; `centre_height` is measured from the lowest point of the whole body.
struct ProbeBodySegment {
    float bottom_radius = 0.0f;  // at the end nearer the stylus
    float top_radius = 0.0f;
    float height = 0.01f;        // never below 0.01
    float centre_height = 0.0f;
    std::array<float, 3> color{0.72f, 0.72f, 0.78f};  // for the display only
    bool operator==(const ProbeBodySegment&) const = default;
};

// A collision part of a sensor in the probe library: a cylinder between heights z1 and z2, or a
// cone with radius1 at z1 and radius2 at z2.
struct SensorCylinder {
    float radius = 0.0f, z1 = 0.0f, z2 = 0.0f;
    std::array<float, 3> color{};
};
struct SensorCone {
    float radius1 = 0.0f, radius2 = 0.0f, z1 = 0.0f, z2 = 0.0f;
    std::array<float, 3> color{};
};

// Three grey cylinders 144 mm long: radius 7 (20 long), 31.5 (100), 14 (24).
[[nodiscard]] std::vector<ProbeBodySegment> default_probe_body();

// The sensor's parts as segments ascending by centre height (equal heights keep their order,
// cylinders before cones); the default body when the sensor has no parts.
[[nodiscard]] std::vector<ProbeBodySegment> probe_body_profile(std::span<const SensorCylinder> cylinders,
                                                               std::span<const SensorCone> cones);

// --- Stylus

struct StylusSize {
    float ball_radius = 1.5f;    // r_b
    float length = 50.0f;        // L, from the ball centre's far side to the body
    float shank_radius = 2.5f;   // r_k
    // Radius of the spheres that stand for the shank: max(min(r_k, 0.55 r_b), 0.05).
    [[nodiscard]] float shank_sphere_radius() const;
};

// The stylus settings with their fallbacks: a ball radius not above 0.01 becomes 1.5, a length
// not above 0.1 becomes 50, a diameter not above 0.1 gives the shank radius 2.5 (NaN alike).
[[nodiscard]] StylusSize stylus_size(float ball_radius, float stylus_length, float stylus_diameter);

// Everything about the probe the collision test needs.
struct ProbeModel {
    StylusSize stylus;
    std::vector<ProbeBodySegment> body = default_probe_body();
};

// --- Tool axis

// The unit tool axis of a move: the normalised axis of the point's tilt frame, or +Z when there is
// no frame or its axis cannot be normalised.
[[nodiscard]] Vec3 unit_tool_axis(std::optional<Vec3> frame_axis);
