// The measuring point of a plan (ProbePoint) and the x/y/z vector record its positions use.
// Plain records: lengths in mm, model coordinates; ids refer to other records of the plan.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Three f32 written as a JSON array (feature centres, branch frames, explicit approach points).
using Float3 = std::array<float, 3>;

// Three f32 written as a JSON object with the keys x, y, z (point position, normal, exit axis).
struct Vec3Xyz {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const Vec3Xyz&) const = default;
};

// "normal": the text an absent `retract_dir_mode` reads as.
[[nodiscard]] inline std::string default_retract_dir_mode() { return "normal"; }

struct ProbePoint {
    std::uint64_t id = 0;
    Vec3Xyz pos;
    Vec3Xyz normal;                 // out of the material; not normalised on reading
    std::string dir_mode = "normal";  // "-Z", "+Z", "-Y", "+Y", "-X", "+X"; anything else: along the normal
    std::optional<std::uint64_t> feature_id;  // owning feature or branch
    std::optional<Vec3Xyz> exit_axis;
    std::optional<float> exit_dist;
    std::optional<std::uint64_t> branch_id;
    bool axial_safe = false;
    std::string retract_dir_mode = default_retract_dir_mode();
    std::optional<float> approach_dist;
    std::optional<float> retract_dist;
    bool hole_ring = true;  // a point read without the key is a ring point
    std::optional<Float3> ring_center;
    std::optional<Float3> approach_pos;
    std::optional<Float3> retreat_pos;

    // Runtime cache, never written: free distance in front of the point and the key of its inputs
    // (0 when never computed).
    std::optional<float> clearance;
    std::uint64_t clearance_key = 0;

    bool operator==(const ProbePoint&) const = default;
};
