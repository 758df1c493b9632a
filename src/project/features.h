// The feature records of a plan: rings (holes and pins), widths, and the recognised cylinders,
// spheres and planes. Each names its measuring points by id; lengths in mm, angles in degrees.
#pragma once
#include "project/probe_point.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A ring's point count read from a file stays at or below this; larger counts are refused, since
// the contact angles are listed one by one.
inline constexpr std::uint64_t kMaxRingPointCount = 10000;

struct CircleFeature {
    std::uint64_t id = 0;
    std::string name;
    Float3 center{};
    float radius = 0.0f;  // nominal radius; shown as the diameter
    Float3 normal{};  // the measuring axis the ring lies across
    bool is_inner = false;  // true: hole, false: pin
    std::uint64_t point_count = 0;
    float start_angle = 0.0f;
    std::vector<std::uint64_t> point_ids;
    std::optional<float> angle_step;  // absent: 360 / point_count
    float allowance = 0.0f;
    std::optional<float> depth_from_edge;
    bool cad_exact = false;
    std::optional<std::vector<float>> custom_angles;  // when not empty it replaces count, start and step
    // The hole's or pin's own axis when it leans against the measuring axis (a ring on a tilted
    // frame); absent: the two are one. Regenerating the ring places it around this axis again.
    std::optional<Float3> hole_axis;
    bool operator==(const CircleFeature&) const = default;
};

struct WidthFeature {
    std::uint64_t id = 0;
    std::string name;
    Float3 center{};
    char32_t axis = U'X';  // 'X' or 'Y' as the dialog makes it; any one character is kept
    float size = 0.0f;
    bool is_inner = false;  // true: slot or pocket, false: web or block
    std::uint64_t per_wall = 0;
    float spacing = 0.0f;
    std::vector<std::uint64_t> point_ids;
    bool operator==(const WidthFeature&) const = default;
};

struct CylinderFeature {
    std::uint64_t id = 0;
    std::string name;
    Float3 axis_point{};
    Float3 axis_dir{};
    float radius = 0.0f;
    bool is_inner = false;
    std::uint64_t point_count = 0;
    std::vector<std::uint64_t> point_ids;
    std::optional<float> sweep_deg;  // arc of a partial cylinder face; absent for a full wall
    bool operator==(const CylinderFeature&) const = default;
};

struct SphereFeature {
    std::uint64_t id = 0;
    std::string name;
    Float3 center{};
    float radius = 0.0f;
    std::uint64_t point_count = 0;
    std::vector<std::uint64_t> point_ids;
    bool operator==(const SphereFeature&) const = default;
};

struct PlaneFeature {
    std::uint64_t id = 0;
    std::string name;
    Float3 point{};
    Float3 normal{};
    std::uint64_t point_count = 0;
    std::vector<std::uint64_t> point_ids;
    bool operator==(const PlaneFeature&) const = default;
};

// --- Ring contact angles
// The contact angles in degrees, in touch order: the custom angles when present and not empty,
// else max(point_count, 1) angles from start_angle in steps of angle_step (or 360 / n). The count is
// capped at kMaxRingPointCount.
[[nodiscard]] std::vector<float> ring_contact_angles(const CircleFeature& ring);
// An angle reduced into [0, 360) for display.
[[nodiscard]] float display_angle_deg(float angle_deg);
