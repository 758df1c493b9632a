// Finding plan records by id the way every plan rule does it: the first record with that id wins,
// so a repeated id (a hand-edited file) resolves the same everywhere. Also the conversions between
// the record vector types and Vec3.
#pragma once
#include "basics/vec3.h"
#include "project/branches.h"
#include "project/probe_point.h"

#include <cstdint>
#include <vector>

// --- Lookups: nullptr when no record has the id
[[nodiscard]] inline const PointGroup* first_branch(const std::vector<PointGroup>& groups, std::uint64_t id) {
    for (const PointGroup& g : groups) {
        if (g.id == id) return &g;
    }
    return nullptr;
}
[[nodiscard]] inline PointGroup* first_branch(std::vector<PointGroup>& groups, std::uint64_t id) {
    for (PointGroup& g : groups) {
        if (g.id == id) return &g;
    }
    return nullptr;
}
[[nodiscard]] inline const ProbePoint* first_point(const std::vector<ProbePoint>& points, std::uint64_t id) {
    for (const ProbePoint& p : points) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

// A branch whose points are measured in its own tilted plane: axis mode "5" with pivot and axis.
[[nodiscard]] inline bool is_five_axis_frame_branch(const PointGroup& g) {
    return g.axis_mode == "5" && g.frame_pivot.has_value() && g.frame_axis.has_value();
}

// --- Conversions
[[nodiscard]] inline Vec3 to_vec3(const Vec3Xyz& v) { return {v.x, v.y, v.z}; }
[[nodiscard]] inline Vec3 to_vec3(const Float3& v) { return {v[0], v[1], v[2]}; }
[[nodiscard]] inline Vec3Xyz to_xyz(Vec3 v) { return {v.x, v.y, v.z}; }
